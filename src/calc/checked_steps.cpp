/*
 * Turns a step's fault flags into the matching exception after resetting the unit.
 */
#include "calc/checked_steps.h"

#include "calc/faults.h"

namespace checked {

// If this were inlined, the return address would belong to the enclosing function's caller.
__attribute__((noinline)) void RaiseFault(uint16_t status) {
    const void* address = __builtin_return_address(0);
    x87::raw::FnclexFldcw(kControlWord);
    if (status & x87::kInvalid)
        throw EInvalidOp(address);
    if (status & x87::kZeroDivide)
        throw EZeroDivide(address);
    throw EOverflow(address);
}

} // namespace checked
