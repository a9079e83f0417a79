// A checktestdata program as the parser leaves it: a list of commands over expressions, every
// variable named by a number, every node with its place in the program's text for messages.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "checktestdata/value.h"

namespace ctd {

struct SourcePos {
    size_t line = 1, column = 1;  // both from 1; columns count bytes
};

// A program that cannot run: its text breaks the grammar, or it fails while it runs.
class ProgramError : public std::runtime_error {
public:
    ProgramError(SourcePos pos, const std::string& what) : std::runtime_error(what), pos(pos) {}
    SourcePos pos;
};

// Limits on the shape of a program, so that neither the parser nor the interpreter recurses
// deeper than a small stack allows, whatever program it is given.
constexpr size_t kMaxNesting = 200;      // parentheses, prefix operators and blocks inside others
constexpr size_t kMaxExprHeight = 1000;  // a long chain such as a+b+c+... nests too

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// A variable or one element of an array variable.
struct LValue {
    int var = -1;
    std::vector<ExprPtr> index;  // empty: the plain variable
    SourcePos pos;
};

struct Expr {
    enum class Kind {
        kConst,
        kVar,
        kNeg,
        kAdd,
        kSub,
        kMul,
        kDiv,
        kMod,
        kPow,
        kStrlen,
        // the tests, whose values are true or false
        kLess,
        kGreater,
        kLessEq,
        kGreaterEq,
        kEqual,
        kNotEqual,
        kAnd,
        kOr,
        kNot,
        kMatch,
        kIsEof,
        kUnique,
        kInArray,
    };
    Kind kind;
    SourcePos pos;
    bool is_test = false;
    size_t height = 1;
    Value constant;             // kConst
    LValue var;                 // kVar; kInArray: the array in var.var
    std::vector<ExprPtr> args;  // operands and arguments
    std::vector<int> vars;      // kUnique: the arrays
    std::string source;         // the test's text, for the message of a failed ASSERT
};

enum class FloatNotation { kAny, kFixed, kScientific };

struct Command {
    enum class Kind {
        kSpace,
        kNewline,
        kEof,
        kInt,
        kFloat,
        kFloatP,
        kString,
        kRegex,
        kAssert,
        kSet,
        kUnset,
        kRep,
        kRepI,
        kWhile,
        kWhileI,
        kIf,
    };
    Kind kind;
    SourcePos pos;
    std::string source;         // the command's head as written, for messages
    std::vector<ExprPtr> args;  // bounds, strings, counts, conditions in written order
    bool has_target = false;
    LValue target;  // the variable a read value or a loop's counter goes to
    FloatNotation notation = FloatNotation::kAny;
    std::vector<LValue> set_targets;  // SET: one target per value in args
    std::vector<int> unset;
    std::unique_ptr<Command> separator;
    std::vector<Command> body, else_body;
    bool has_else = false;
};

struct Program {
    std::vector<Command> commands;
    std::vector<std::string> var_names;  // by variable number
};

// Reads a program's text. Throws ProgramError, at the place of the fault, for anything the
// grammar does not allow or that exceeds the nesting limits.
Program parseProgram(const std::string& text);

}  // namespace ctd
