/*
 * Does exact arithmetic, ordering, key building and printing for values held as a 64-bit integer,
 * a big GMP integer, a GMP fraction or a string. The arithmetic operators check their operands'
 * types, try plain int64_t first, and turn to GMP when that would overflow or an operand does not
 * fit it. Integer results pass through Value::integer, which brings them back to the small form
 * when they fit, and other code here counts on that. A fraction stays a fraction even when its
 * value is whole. Failures are thrown as EvalError.
 */
#include "checktestdata/value.h"

#include <climits>
#include <cstring>

namespace ctd {

namespace {

size_t bitsOf(const mpz_class& z) { return mpz_sizeinbase(z.get_mpz_t(), 2); }

size_t bitsOf(const Value& v) {
    // A fixed upper bound, which spares building a GMP number just to measure it.
    if (v.isSmall()) return 64;
    if (v.isInt()) return bitsOf(v.toMpz());
    mpq_class q = v.toMpq();
    return bitsOf(q.get_num()) + bitsOf(q.get_den());
}

void requireNumbers(const Value& a, const Value& b, const char* op) {
    if (!a.isNumber() || !b.isNumber()) {
        throw EvalError(std::string("the operator ") + op + " takes numbers, not strings");
    }
}

void requireSize(size_t bits) {
    if (bits > kMaxResultBits) {
        throw EvalError("the result would have more than " + std::to_string(kMaxResultBits) +
                        " bits");
    }
}

// Shortens a long number but keeps its full length visible: 100 digits with max_chars 40 give 24
// digits and "...(100 chars)", 38 characters. The 16 held back cover the 11 fixed characters and a
// total of up to five digits. A max_chars below 20 turns cutting off.
std::string cut(std::string digits, size_t max_chars) {
    if (digits.size() <= max_chars || max_chars < 20) return digits;
    size_t total = digits.size();
    return digits.substr(0, max_chars - 16) + "...(" + std::to_string(total) + " chars)";
}

// Writes the raw bytes in the machine's own order, so the result has a fixed width and needs no
// terminator, but is not portable between machines.
void appendInt64(std::string& out, char tag, int64_t i) {
    char bytes[sizeof i];
    std::memcpy(bytes, &i, sizeof i);
    out += tag;
    out.append(bytes, sizeof i);
}

void appendMpzKey(std::string& out, const mpz_class& z) {
    // A number that fits gets the same tag and bytes as a small integer, so equal numbers have
    // equal keys however they are stored.
    if (z.fits_slong_p()) {
        appendInt64(out, 'i', z.get_si());
    } else {
        out += 'z';
        out += z.get_str(16);
        out += ';';
    }
}

}  // namespace

// Zero always ends up small this way, which is why the integer branches of / and % look for a zero
// divisor among small values only.
Value Value::integer(const mpz_class& z) {
    if (z.fits_slong_p()) return integer(int64_t{z.get_si()});
    return Value(Storage(z));
}

// Stores q as it is, so it must already be in lowest terms with a positive denominator; GMP's
// comparison and the keys rely on that. 1/2 + 1/2 gives the fraction 1, still of type kFloat.
Value Value::fraction(const mpq_class& q) { return Value(Storage(q)); }

Value::Type Value::type() const {
    switch (v_.index()) {
    case 0:
    case 1: return Type::kInt;
    case 2: return Type::kFloat;
    default: return Type::kString;
    }
}

// For integers only: on a fraction or a string std::get throws std::bad_variant_access, so callers
// test the type first.
mpz_class Value::toMpz() const {
    if (v_.index() == 0) return mpz_class(static_cast<long>(std::get<0>(v_)));
    return std::get<1>(v_);
}

mpq_class Value::toMpq() const {
    if (v_.index() == 2) return std::get<2>(v_);
    return mpq_class(toMpz());
}

Value operator+(const Value& a, const Value& b) {
    requireNumbers(a, b, "+");
    int64_t r;
    // On overflow r is dropped and GMP does the sum again: INT64_MAX + 1 becomes a big integer.
    if (a.isSmall() && b.isSmall() && !__builtin_add_overflow(a.small(), b.small(), &r)) {
        return Value::integer(r);
    }
    requireSize(std::max(bitsOf(a), bitsOf(b)) + 1);
    if (a.isInt() && b.isInt()) return Value::integer(mpz_class(a.toMpz() + b.toMpz()));
    return Value::fraction(a.toMpq() + b.toMpq());
}

Value operator-(const Value& a, const Value& b) {
    requireNumbers(a, b, "-");
    int64_t r;
    if (a.isSmall() && b.isSmall() && !__builtin_sub_overflow(a.small(), b.small(), &r)) {
        return Value::integer(r);
    }
    requireSize(std::max(bitsOf(a), bitsOf(b)) + 1);
    if (a.isInt() && b.isInt()) return Value::integer(mpz_class(a.toMpz() - b.toMpz()));
    return Value::fraction(a.toMpq() - b.toMpq());
}

Value operator*(const Value& a, const Value& b) {
    requireNumbers(a, b, "*");
    int64_t r;
    if (a.isSmall() && b.isSmall() && !__builtin_mul_overflow(a.small(), b.small(), &r)) {
        return Value::integer(r);
    }
    // A product has at most as many bits as its factors together, so an oversized one is refused
    // before GMP allocates memory for it.
    requireSize(bitsOf(a) + bitsOf(b));
    if (a.isInt() && b.isInt()) return Value::integer(mpz_class(a.toMpz() * b.toMpz()));
    return Value::fraction(a.toMpq() * b.toMpq());
}

Value operator/(const Value& a, const Value& b) {
    requireNumbers(a, b, "/");
    if (a.isInt() && b.isInt()) {
        if (b.isSmall() && b.small() == 0) throw EvalError("division by zero");
        // INT64_MIN / -1 is 2^63, which int64_t cannot hold, so that one pair goes to GMP. Both
        // ways truncate toward zero: -7 / 2 is -3. No size check is needed, as the quotient is
        // never longer than the dividend.
        if (a.isSmall() && b.isSmall() && !(a.small() == INT64_MIN && b.small() == -1)) {
            return Value::integer(a.small() / b.small());
        }
        mpz_class q;
        mpz_tdiv_q(q.get_mpz_t(), a.toMpz().get_mpz_t(), b.toMpz().get_mpz_t());
        return Value::integer(q);
    }
    // With a fraction on either side the division is exact: 7 divided by the fraction 2 is 7/2,
    // not 3. GMP must not be given a zero divisor, hence the test first.
    mpq_class d = b.toMpq();
    if (d == 0) throw EvalError("division by zero");
    requireSize(bitsOf(a) + bitsOf(b));
    return Value::fraction(a.toMpq() / d);
}

Value operator%(const Value& a, const Value& b) {
    requireNumbers(a, b, "%");
    if (!a.isInt() || !b.isInt()) throw EvalError("the operator % takes integers, not floats");
    if (b.isSmall() && b.small() == 0) throw EvalError("remainder of a division by zero");
    if (a.isSmall() && b.isSmall()) {
        // The remainder by -1 is always 0, and INT64_MIN % -1 would be undefined in C++. Otherwise
        // the sign follows the dividend, here and in mpz_tdiv_r: -7 % 2 is -1.
        if (b.small() == -1) return Value::integer(int64_t{0});
        return Value::integer(a.small() % b.small());
    }
    mpz_class r;
    mpz_tdiv_r(r.get_mpz_t(), a.toMpz().get_mpz_t(), b.toMpz().get_mpz_t());
    return Value::integer(r);
}

Value Value::operator-() const {
    if (isString()) throw EvalError("the operator - takes numbers, not strings");
    // INT64_MIN has no positive counterpart in int64_t, so its negation is left to GMP.
    if (isSmall() && small() != INT64_MIN) return integer(-small());
    if (isInt()) return integer(mpz_class(-toMpz()));
    return fraction(mpq_class(-toMpq()));
}

Value Value::power(const Value& base, const Value& exponent) {
    if (!base.isNumber()) throw EvalError("the operator ^ takes numbers, not strings");
    // The order matters: isInt keeps strings away from compare, which would throw a less fitting
    // message, and negatives are gone before the fit test. A fraction is refused even when whole.
    if (!exponent.isInt() || Value::compare(exponent, integer(int64_t{0})) < 0 ||
        !exponent.toMpz().fits_ulong_p()) {
        throw EvalError("the exponent of ^ must be an integer in [0, " + std::to_string(ULONG_MAX) +
                        "], not " + exponent.text());
    }
    unsigned long e = exponent.toMpz().get_ui();
    if (base.isInt()) {
        mpz_class b = base.toMpz();
        // 0, 1 and -1 never grow, so they take any exponent and must be settled before the size
        // test, which would refuse a large one. 0^0 is 1.
        if (b == 0) return integer(int64_t{e == 0 ? 1 : 0});
        if (b == 1) return base;
        if (b == -1) return integer(int64_t{e % 2 == 0 ? 1 : -1});
        // An estimate from below: a base of n bits is at least 2^(n-1), so its power has more than
        // (n-1)*e bits. For 2^10 that is 1*10, and the result has 11. SIZE_MAX merely makes
        // requireSize throw its usual message.
        if (e > kMaxResultBits || (bitsOf(b) - 1) * e > kMaxResultBits) requireSize(SIZE_MAX);
        mpz_class r;
        mpz_pow_ui(r.get_mpz_t(), b.get_mpz_t(), e);
        return integer(r);
    }
    mpq_class q = base.toMpq();
    if (q == 0) return fraction(mpq_class(e == 0 ? 1 : 0));
    // The same estimate for both parts together: 1/2 has 1 + 2 - 1 = 2 bits, so each step of the
    // exponent adds at least one. For 1 and -1 the sum is 1, and they pass with any exponent.
    size_t bits = bitsOf(q.get_num()) + bitsOf(q.get_den()) - 1;
    if (bits > 1 && (e > kMaxResultBits || (bits - 1) * e > kMaxResultBits)) {
        requireSize(SIZE_MAX);
    }
    mpq_class r;
    mpz_pow_ui(r.get_num_mpz_t(), q.get_num_mpz_t(), e);
    mpz_pow_ui(r.get_den_mpz_t(), q.get_den_mpz_t(), e);
    return fraction(r);  // a power of a canonical fraction is canonical
}

// Returns -1, 0 or 1. Integers and fractions compare by exact value, so 2 equals the fraction 2/1;
// strings compare byte by byte.
int Value::compare(const Value& a, const Value& b) {
    if (a.isString() != b.isString()) throw EvalError("a string cannot be compared with a number");
    if (a.isString()) {
        int c = a.str().compare(b.str());
        return (c > 0) - (c < 0);
    }
    if (a.isSmall() && b.isSmall()) return (a.small() > b.small()) - (a.small() < b.small());
    // Against the stored numbers themselves: a bound's copy per number read would cost more
    // than the comparison.
    if (a.v_.index() == 2 && b.v_.index() == 2) {
        int c = mpq_cmp(std::get<2>(a.v_).get_mpq_t(), std::get<2>(b.v_).get_mpq_t());
        return (c > 0) - (c < 0);
    }
    if (a.v_.index() == 2 || b.v_.index() == 2) {
        // True when a is the fraction. c compares the fraction with the integer, so it stands as
        // it is then and is negated otherwise: for a = 2 and b = 5/2, c is 1 and the result -1.
        bool flip = b.v_.index() != 2;
        const Value& q = flip ? a : b;
        const Value& z = flip ? b : a;
        mpq_srcptr qq = std::get<2>(q.v_).get_mpq_t();
        int c = z.isSmall() ? mpq_cmp_si(qq, static_cast<long>(z.small()), 1)
                            : mpq_cmp_z(qq, std::get<1>(z.v_).get_mpz_t());
        c = (c > 0) - (c < 0);
        return flip ? c : -c;
    }
    // Two small values were dealt with above, so when one side is small the other is surely big
    // and std::get<1> is valid.
    int c = a.isSmall()   ? -mpz_cmp_si(std::get<1>(b.v_).get_mpz_t(), static_cast<long>(a.small()))
            : b.isSmall() ? mpz_cmp_si(std::get<1>(a.v_).get_mpz_t(), static_cast<long>(b.small()))
                          : mpz_cmp(std::get<1>(a.v_).get_mpz_t(), std::get<1>(b.v_).get_mpz_t());
    return (c > 0) - (c < 0);
}

// Each key marks its own end, by fixed width, a stored length or ';', so several can be appended
// to one string without running together. A whole fraction gets the integer's key, in line with
// compare.
void Value::appendKey(std::string& out) const {
    switch (v_.index()) {
    case 0: appendInt64(out, 'i', small()); break;
    case 1: appendMpzKey(out, std::get<1>(v_)); break;
    case 2: {
        const mpq_class& q = std::get<2>(v_);
        if (q.get_den() == 1) {
            appendMpzKey(out, q.get_num());
        } else {
            out += 'q';
            out += q.get_num().get_str(16);
            out += '/';
            out += q.get_den().get_str(16);
            out += ';';
        }
        break;
    }
    default: {
        const std::string& s = str();
        appendInt64(out, 's', static_cast<int64_t>(s.size()));
        out += s;
    }
    }
}

std::string Value::text(size_t max_chars) const {
    switch (v_.index()) {
    case 0: return std::to_string(small());
    case 1: return cut(std::get<1>(v_).get_str(10), max_chars);
    case 2: {
        const mpq_class& q = std::get<2>(v_);
        mpz_class den = q.get_den();
        // A fraction has a finite decimal form only if its denominator has no prime factors but 2
        // and 5. These are divided out and counted; whatever remains, as with 1/3, makes the value
        // print as a fraction.
        size_t twos = mpz_scan1(den.get_mpz_t(), 0);
        mpz_fdiv_q_2exp(den.get_mpz_t(), den.get_mpz_t(), twos);
        size_t fives = 0;
        while (fives < 100000 && mpz_divisible_ui_p(den.get_mpz_t(), 5)) {
            mpz_divexact_ui(den.get_mpz_t(), den.get_mpz_t(), 5);
            ++fives;
        }
        if (den != 1) return cut(q.get_str(10), max_chars);
        // The number of decimals: 3/8 has three twos and no fives, so scale is 3 and 3 * 1000 / 8
        // = 375 prints as 0.375.
        size_t scale = std::max(twos, fives);
        if (scale == 0) return cut(q.get_num().get_str(10), max_chars);
        mpz_class shifted;
        mpz_ui_pow_ui(shifted.get_mpz_t(), 10, scale);
        shifted = shifted * q.get_num() / q.get_den();  // exact: the denominator divides 10^scale
        bool negative = shifted < 0;
        std::string digits = mpz_class(abs(shifted)).get_str(10);
        // Pads so that a digit stands before the point: -1/20 has scale 2 and digits "5", which
        // becomes "005" and then -0.05.
        if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
        digits.insert(digits.size() - scale, ".");
        return cut((negative ? "-" : "") + digits, max_chars);
    }
    default: return quoted(str(), max_chars);
    }
}

uint32_t Value::toCount(const char* what) const {
    if (isSmall() && small() >= 0 && small() <= int64_t{UINT32_MAX}) {
        return static_cast<uint32_t>(small());
    }
    throw EvalError(std::string(what) + " must be an integer in [0, 4294967295], not " + text());
}

std::string quoted(std::string_view bytes, size_t max_chars) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // max_chars is measured on the escaped text with its opening quote and tested before each
        // byte, so the result can run a little over: with 5, abcdefg gives "abcd"... in full.
        if (out.size() >= max_chars) {
            out += "\"...";
            return out;
        }
        // Unsigned, so that bytes from 0x80 up do not turn negative and index outside kHex.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace ctd
