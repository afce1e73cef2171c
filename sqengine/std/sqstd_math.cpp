// The math library: C math on doubles, results stored as 32-bit floats.
#include "sqstdmath.h"

#include "sqengine_natives.h"

#include "sqstd_util.h"

#include <cmath>
#include <cstdlib>

namespace {

// Returns 0 when the argument cannot be read as a float.
SQFloat Arg(HSQUIRRELVM v, SQInteger idx) {
    SQFloat f = 0;
    sq_getfloat(v, idx, &f);
    return f;
}

// Turns a double(double) function into a native closure. Argument 2 is widened to double, and the
// result is narrowed back to SQFloat.
template <double (*F)(double)>
SQInteger Unary(HSQUIRRELVM v) {
    sq_pushfloat(v, (SQFloat)F((double)Arg(v, 2)));
    return 1;
}

template <double (*F)(double, double)>
SQInteger Binary(HSQUIRRELVM v) {
    sq_pushfloat(v, (SQFloat)F((double)Arg(v, 2), (double)Arg(v, 3)));
    return 1;
}

// Plain wrappers give each overloaded std function one fixed address. That address can serve both
// as a template argument and as the direct pointer in kMathFuncs.
double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Fabs(double x) { return std::fabs(x); }
double Atan2(double y, double x) { return std::atan2(y, x); }
double Pow(double x, double y) { return std::pow(x, y); }

SQInteger math_abs(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    sq_pushinteger(v, (SQInteger)(i < 0 ? 0u - (unsigned)i : (unsigned)i));
    return 1;
}

// Returns a value from 0 to RAND_MAX, and RAND_MAX is exported to scripts below.
SQInteger math_rand(HSQUIRRELVM v) {
    sq_pushinteger(v, (SQInteger)rand());
    return 1;
}

SQInteger math_srand(HSQUIRRELVM v) {
    SQInteger seed = 0;
    sq_getinteger(v, 2, &seed);
    srand((unsigned)seed);
    return 0;
}

// Pairs a registration with an optional direct pointer, which is handed to sqe_setfloatfunction.
// The pointer is null for every entry that is not a one-argument double function.
struct MathFunction {
    SQRegFunction reg;
    SQFLOATFUNCTION direct;  // what the function computes, when it is one of a number
};

// Fills both halves of an entry from a single function name, with two parameters (this plus one
// number).
#define SQSTD_UNARY(name, F) {{name, Unary<F>, 2, ".n"}, F}
const MathFunction kMathFuncs[] = {
    SQSTD_UNARY("sqrt", Sqrt),   SQSTD_UNARY("sin", Sin),       SQSTD_UNARY("cos", Cos),
    SQSTD_UNARY("asin", Asin),   SQSTD_UNARY("acos", Acos),     SQSTD_UNARY("log", Log),
    SQSTD_UNARY("log10", Log10), SQSTD_UNARY("tan", Tan),       SQSTD_UNARY("atan", Atan),
    {{"atan2", Binary<Atan2>, 3, ".nn"}, nullptr},              {{"pow", Binary<Pow>, 3, ".nn"}, nullptr},
    SQSTD_UNARY("floor", Floor), SQSTD_UNARY("ceil", Ceil),     SQSTD_UNARY("exp", Exp),
    {{"srand", math_srand, 2, ".n"}, nullptr},                  {{"rand", math_rand, 1, nullptr}, nullptr},
    SQSTD_UNARY("fabs", Fabs),   {{"abs", math_abs, 2, ".n"}, nullptr}};
#undef SQSTD_UNARY

}  // namespace

// For each entry the key and the closure are pushed, the float function is attached to the
// closure, and the slot is created in the table at -3. The target table must therefore be on top
// of the stack.
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v) {
    for (const MathFunction& m : kMathFuncs) {
        sq_pushstring(v, m.reg.name, -1);
        sqstd::PushFunction(v, m.reg);
        if (m.direct) sqe_setfloatfunction(v, -1, m.direct);
        sq_newslot(v, -3, SQFalse);
    }
    sq_pushstring(v, "RAND_MAX", -1);
    sq_pushinteger(v, RAND_MAX);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "PI", -1);
    sq_pushfloat(v, (SQFloat)3.14159265358979323846);
    sq_newslot(v, -3, SQFalse);
    return SQ_OK;
}
