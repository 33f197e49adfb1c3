#include "calc/interest.h"

#include "calc/checked_steps.h"

namespace {

// The constants 100 and 1 are single-precision values; both are exact.
Extended Hundert() {
    return LoadSingle(100.0f);
}

} // namespace

Extended FaktorEinfach(int32_t n, float Z) {
    const Extended produkt = x87::Mul(x87::Fild(n), LoadSingle(Z));
    const Extended quotient = x87::Div(produkt, Hundert());
    return x87::Add(quotient, x87::Fld1());
}

Extended FaktorZinseszins(int32_t n, float Z) {
    const Extended u = x87::Add(x87::Div(LoadSingle(Z), Hundert()), x87::Fld1());
    const Extended l = x87::Ln(u);
    const Extended t = x87::Mul(l, x87::Fild(n));
    // exp(t) = 2^(t log2 e), split into an integer power of two and 2^f with |f| <= 1/2.
    const Extended p = x87::Mul(t, x87::Fldl2e());
    const Extended i = x87::Frndint(p);
    const Extended f = x87::Sub(p, i);
    const Extended zweiHochF = x87::Add(x87::F2xm1(f), x87::Fld1());
    return x87::Fscale(zweiHochF, i);
}

float Aufzinsen(Extended F, float A) {
    const float ergebnis = StoreSingle(x87::Mul(F, LoadSingle(A)));
    return ergebnis;
}

float Abzinsen(Extended F, float E) {
    const float ergebnis = StoreSingle(x87::Div(LoadSingle(E), F));
    return ergebnis;
}
