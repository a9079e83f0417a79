// Decimal numbers as text, the program's literals and the data's numbers alike, turned into
// exact values.
#pragma once

#include <gmpxx.h>

#include <string_view>

namespace ctd {

// Exponents beyond this (as written, 1e100001) are refused: their exact value would need
// hundreds of kilobytes of digits, and 1e999999999 could not be made at all.
constexpr long kMaxDecimalExponent = 100000;

// The exact value of text, which matches -?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?. Returns false
// (out untouched) when its exponent lies beyond kMaxDecimalExponent.
bool decimalToFraction(std::string_view text, mpq_class& out);

// The integer of text, which matches -?[0-9]+.
mpz_class decimalToInteger(std::string_view text);

}  // namespace ctd
