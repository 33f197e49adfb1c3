#include "calc/checked_steps.h"

#include "calc/faults.h"

namespace x87 {

__attribute__((noinline)) void FehlerAusloesen(uint16_t status) {
    const void* address = __builtin_return_address(0);
    roh::FnclexFldcw(kSteuerwort);
    if (status & kInvalid)
        throw EInvalidOp(address);
    if (status & kZeroDivide)
        throw EZeroDivide(address);
    throw EOverflow(address);
}

} // namespace x87
