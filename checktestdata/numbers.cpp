/*
 * Turns decimal text into exact GMP integers and fractions. A fraction is read as one run of
 * digits, the mantissa, and a power of ten that joins the written exponent with the count of
 * digits after the point. Short numbers are built in machine words, the rest in GMP integers, and
 * both ways give a reduced fraction.
 */
#include "checktestdata/numbers.h"

#include <cstdint>
#include <string>

namespace ctd {

mpz_class decimalToInteger(std::string_view text) {
    mpz_class z;
    std::string digits(text);  // GMP reads a NUL-terminated string
    mpz_set_str(z.get_mpz_t(), digits.c_str(), 10);
    return z;
}

bool decimalToFraction(std::string_view text, mpq_class& out) {
    bool negative = !text.empty() && text[0] == '-';
    size_t i = negative ? 1 : 0;
    std::string mantissa;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') mantissa += text[i++];
    long fraction_digits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            mantissa += text[i];
            ++fraction_digits;
        }
    }
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponent_negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        for (; i < text.size(); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            // Testing after each digit keeps the sum small, so a long exponent cannot overflow.
            if (exponent > kMaxDecimalExponent) return false;
        }
        if (exponent_negative) exponent = -exponent;
    }
    // For 12.50e1 the mantissa is 1250 and the shift 1 - 2 = -1, giving 1250/10 = 125.
    long shift = exponent - fraction_digits;
    if (mantissa.size() <= 18 && shift > -19 && shift <= 0) {
        // The common case in machine words: a mantissa and a power of ten that fit 64 bits.
        int64_t m = 0, p = 1;
        for (char d : mantissa) m = m * 10 + (d - '0');
        for (long k = 0; k < -shift; ++k) p *= 10;
        mpq_class q;
        mpq_set_si(q.get_mpq_t(), static_cast<long>(negative ? -m : m),
                   static_cast<unsigned long>(p));
        // mpq_set_si does not reduce, and GMP's rational arithmetic expects lowest terms: 250/100
        // becomes 5/2.
        q.canonicalize();
        out = q;
        return true;
    }
    mpz_class num;
    mpz_set_str(num.get_mpz_t(), mantissa.c_str(), 10);
    if (negative) num = -num;
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
    mpq_class q;
    if (shift >= 0) {
        q = mpq_class(num * power);
    } else {
        q = mpq_class(num, power);
        q.canonicalize();
    }
    out = q;
    return true;
}

}  // namespace ctd
