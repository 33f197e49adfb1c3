#include "calc/interest.h"

#include "calc/checked_steps.h"

namespace {

// The constants 100 and 1 are single-precision values; both are exact.
Extended Hundred() {
    return LoadSingle(100.0f);
}

} // namespace

Extended FaktorEinfach(int32_t n, float Z) {
    const Extended product = checked::Mul(checked::Fild(n), LoadSingle(Z));
    const Extended quotient = checked::Div(product, Hundred());
    return checked::Add(quotient, checked::Fld1());
}

Extended FaktorZinseszins(int32_t n, float Z) {
    const Extended u = checked::Add(checked::Div(LoadSingle(Z), Hundred()), checked::Fld1());
    const Extended l = checked::Ln(u);
    const Extended t = checked::Mul(l, checked::Fild(n));
    // exp(t) = 2^(t log2 e), split into an integer power of two and 2^f with |f| <= 1/2.
    const Extended p = checked::Mul(t, checked::Fldl2e());
    const Extended i = checked::Frndint(p);
    const Extended f = checked::Sub(p, i);
    const Extended twoToF = checked::Add(checked::F2xm1(f), checked::Fld1());
    return checked::Fscale(twoToF, i);
}

float Aufzinsen(Extended F, float A) {
    const float result = StoreSingle(checked::Mul(F, LoadSingle(A)));
    return result;
}

float Abzinsen(Extended F, float E) {
    const float result = StoreSingle(checked::Div(LoadSingle(E), F));
    return result;
}
