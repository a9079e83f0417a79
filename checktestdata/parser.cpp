// The program's text to its tree: a tokenizer, then a recursive descent over the grammar with
// the usual precedence (|| below &&, below !, below the comparisons, below + -, below * / %,
// below unary minus, below ^). Constant arithmetic is folded here, so that INT(-10^9, 10^9)
// costs nothing per number read.
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "checktestdata/numbers.h"
#include "checktestdata/program.h"

namespace ctd {

namespace {

// One lexical unit, with its place kept twice: pos for messages, begin and end for cutting source
// text out of the program.
struct Token {
    enum class Type { kEnd, kKeyword, kName, kInt, kFloat, kString, kPunct };
    Type type = Type::kEnd;
    std::string text;  // the keyword, name, number or operator; a string's decoded bytes
    SourcePos pos;
    // end is one past the last byte, so end - begin is the token's length as written, quotes and
    // escapes included.
    size_t begin = 0, end = 0;  // byte offsets in the program
};

// Words that start a command share this table with those that have a place only inside one, such
// as STRLEN or FIXED; the parser sorts out which may stand where.
const char* const kKeywords[] = {
    "SPACE", "NEWLINE", "EOF",    "INT",     "FLOAT",  "FLOATP", "STRING",     "REGEX", "ASSERT",
    "SET",   "UNSET",   "REP",    "REPI",    "WHILE",  "WHILEI", "IF",         "ELSE",  "END",
    "MATCH", "ISEOF",   "UNIQUE", "INARRAY", "STRLEN", "FIXED",  "SCIENTIFIC",
};

bool isKeyword(const std::string& word) {
    for (const char* k : kKeywords) {
        if (word == k) return true;
    }
    return false;
}

// Plain range tests do not depend on the locale and accept negative char values, which the
// <cctype> functions do not.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isWordChar(char c) { return isDigit(c) || isLower(c) || isUpper(c) || c == '_'; }

// Cuts the program into tokens in one pass. tokens() skips blanks, notes where the token starts,
// and picks a scanner by the first character; each scanner moves i_ and pos_ through advance().
// The text is held by reference and must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const std::string& text) : s_(text) {}

    std::vector<Token> tokens() {
        std::vector<Token> out;
        for (;;) {
            skipBlanksAndComments();
            Token t;
            t.pos = pos_;
            t.begin = i_;
            // The list ends with a kEnd token even for an empty program. The parser relies on it
            // to stop without checking bounds.
            if (i_ >= s_.size()) {
                t.end = i_;
                out.push_back(t);
                return out;
            }
            char c = s_[i_];
            // Digits are tested first because isWordChar accepts them too. So 12ab gives the
            // integer 12 and then the name ab.
            if (isDigit(c)) {
                number(t);
            } else if (isWordChar(c)) {
                word(t);
            } else if (c == '"') {
                string(t);
            } else {
                punct(t);
            }
            t.end = i_;
            out.push_back(std::move(t));
        }
    }

private:
    [[noreturn]] void fail(SourcePos at, const std::string& what) { throw ProgramError(at, what); }

    // Moves one byte and keeps line and column in step, so columns count bytes. Callers make sure
    // that a byte is left.
    void advance() {
        if (s_[i_] == '\n') {
            ++pos_.line;
            pos_.column = 1;
        } else {
            ++pos_.column;
        }
        ++i_;
    }

    void skipBlanksAndComments() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                // Newlines go through advance() as well, which is what keeps the line count right.
                // A comment stops before its newline and leaves it to the next round.
                advance();
            } else if (c == '#') {
                while (i_ < s_.size() && s_[i_] != '\n') advance();
            } else {
                return;
            }
        }
    }

    // Takes an index past the end and answers false, so the number scanner can look ahead freely.
    bool digitAt(size_t j) const { return j < s_.size() && isDigit(s_[j]); }

    // The longest text of the form [0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?; an integer when it is
    // 0 or has no leading zero and neither point nor exponent, else a float (007 is a float).
    void number(Token& t) {
        size_t start = i_;
        while (digitAt(i_)) advance();
        bool is_float = false;
        // The point is taken only with a digit behind it. In "3." the integer 3 ends before the
        // point, which punct() then refuses.
        if (i_ < s_.size() && s_[i_] == '.' && digitAt(i_ + 1)) {
            is_float = true;
            advance();
            while (digitAt(i_)) advance();
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            // j looks past the e and its sign before anything is consumed. In 2e+x no digit
            // follows, so the number is 2 and e starts a name.
            size_t j = i_ + 1;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
            if (digitAt(j)) {
                is_float = true;
                while (i_ < j) advance();
                while (digitAt(i_)) advance();
            }
        }
        t.text = s_.substr(start, i_ - start);
        if (!is_float && t.text.size() > 1 && t.text[0] == '0') is_float = true;
        t.type = is_float ? Token::Type::kFloat : Token::Type::kInt;
    }

    void word(Token& t) {
        size_t start = i_;
        while (i_ < s_.size() && isWordChar(s_[i_])) advance();
        t.text = s_.substr(start, i_ - start);
        // Two tests run over the word side by side. max2 passes as a variable; max_n fails both
        // because of its underscore.
        bool upper = true, variable = isLower(t.text[0]);
        for (char c : t.text) {
            upper = upper && isUpper(c);
            variable = variable && (isLower(c) || isDigit(c));
        }
        if (upper && isKeyword(t.text)) {
            t.type = Token::Type::kKeyword;
        } else if (variable) {
            t.type = Token::Type::kName;
        } else if (upper) {
            // A word wholly in upper case is reported as a command, so a variable written N gives
            // "unknown command N".
            fail(t.pos, "unknown command " + t.text);
        } else {
            fail(t.pos, "'" + t.text +
                            "' is neither a command (upper case) nor a variable name (a lower-case "
                            "letter, then lower-case letters and digits)");
        }
    }

    // A string literal with its escapes: \[0-7]{1,3}, \n \t \r \b, \" \\, an escaped newline
    // dropped; a backslash before anything else stays a backslash.
    void string(Token& t) {
        t.type = Token::Type::kString;
        advance();  // the opening quote
        for (;;) {
            // The error points at the opening quote, since the place where the text ran out says
            // little about which string was left open.
            if (i_ >= s_.size()) fail(t.pos, "this string has no closing \"");
            char c = s_[i_];
            if (c == '"') {
                advance();
                return;
            }
            if (c != '\\') {
                // A plain newline inside the quotes is kept as part of the string.
                t.text += c;
                advance();
                continue;
            }
            // Kept from before the backslash, as the digits will have moved pos_ on by the time
            // the code is known to be too large.
            SourcePos escape_pos = pos_;
            advance();
            if (i_ >= s_.size()) fail(t.pos, "this string has no closing \"");
            char e = s_[i_];
            if (e >= '0' && e <= '7') {
                int code = 0;
                // Takes at most three octal digits: \101 gives 1*64 + 0*8 + 1 = 65, the letter A,
                // and a fourth digit would be ordinary text. \400 comes to 256 and is refused
                // below.
                for (int k = 0; k < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k) {
                    code = code * 8 + (s_[i_] - '0');
                    advance();
                }
                if (code > 255) fail(escape_pos, "the octal escape is above \\377");
                // \0 puts a NUL byte in the string, which std::string holds like any other.
                t.text += static_cast<char>(code);
                continue;
            }
            switch (e) {
            case 'n': t.text += '\n'; break;
            case 't': t.text += '\t'; break;
            case 'r': t.text += '\r'; break;
            case 'b': t.text += '\b'; break;
            case '"': t.text += '"'; break;
            case '\\': t.text += '\\'; break;
            // Nothing is added, but the advance() below still steps over the newline and counts
            // the line.
            case '\n': break;
            default: t.text += '\\'; continue;  // the next character is read as itself
            }
            advance();
        }
    }

    void punct(Token& t) {
        static const char* const kTwo[] = {"<=", ">=", "==", "!=", "&&", "||"};
        t.type = Token::Type::kPunct;
        // Operators of two characters are tried first; otherwise <= would come out as < and =.
        // With one byte left, compare sees a shorter piece and finds no match.
        for (const char* p : kTwo) {
            if (s_.compare(i_, 2, p) == 0) {
                t.text = p;
                advance();
                advance();
                return;
            }
        }
        char c = s_[i_];
        // strchr also finds the terminating NUL of its list, so a NUL byte in the program needs
        // the second test.
        if (std::strchr("()[],=+-*/%^<>!", c) == nullptr || c == '\0') {
            // Control characters, blanks and bytes from 0x7f up are shown by number. The cast
            // keeps that number positive where char is signed: byte 0xC3 shows as 195.
            std::string shown = (c >= 0x21 && c < 0x7f)
                                    ? std::string(1, c)
                                    : "byte " + std::to_string(static_cast<unsigned char>(c));
            if (c == '&' || c == '|') shown += " (the logical operators are && and ||)";
            fail(t.pos, "unexpected character " + shown);
        }
        t.text = std::string(1, c);
        advance();
    }

    const std::string& s_;
    size_t i_ = 0;
    SourcePos pos_;
};

// Names a token for "found ..." messages. A string's contents are left out, since they may be long
// or hold unprintable bytes.
std::string describe(const Token& t) {
    switch (t.type) {
    case Token::Type::kEnd: return "the end of the program";
    case Token::Type::kString: return "a string";
    default: return "'" + t.text + "'";
    }
}

// Builds the tree from the token list. Each grammar rule is a method that starts at t_[i_] and
// leaves i_ behind what it took; commands() and block() call each other for nesting, and orExpr()
// leads down to primary(). One expression grammar serves values and tests, with is_test on each
// node telling them apart. A fault throws ProgramError and abandons the parse.
class Parser {
public:
    Parser(const std::string& text, std::vector<Token> tokens, Program& program)
        : text_(text), t_(std::move(tokens)), program_(program) {}

    void parse() {
        program_.commands = commands(false);
        // At the outer level commands() returns at the end of the text or at an END or ELSE that
        // no block claims.
        if (peek().type != Token::Type::kEnd) {
            fail(peek(),
                 peek().text == "END" ? "END without a loop or IF to end" : "ELSE without an IF");
        }
    }

private:
    // Counts one level of nesting for as long as it lives.
    struct Nest {
        explicit Nest(Parser& p) : p(p) {
            // The limit bounds the parser's recursion, so deep nesting ends in a message and not
            // in an exhausted call stack. When this throws, the destructor does not run and depth_
            // stays raised; the parse is over by then.
            if (++p.depth_ > kMaxNesting) {
                p.fail(p.peek(),
                       "the program nests deeper than " + std::to_string(kMaxNesting) + " levels");
            }
        }
        ~Nest() { --p.depth_; }
        Parser& p;
    };

    [[noreturn]] void fail(const Token& at, const std::string& what) {
        throw ProgramError(at.pos, what);
    }

    const Token& peek() const { return t_[i_]; }
    const Token& next() {
        // t_ is not changed after construction, so callers may keep this reference while they
        // parse on. The end token is not stepped over, which keeps i_ within the list however
        // often this is called.
        const Token& t = t_[i_];
        if (t.type != Token::Type::kEnd) ++i_;
        return t;
    }
    bool isPunct(const char* p) const {
        // The type is compared as well, since a string literal "+" has the same text as the
        // operator.
        return peek().type == Token::Type::kPunct && peek().text == p;
    }
    bool isKeyword(const char* k) const {
        return peek().type == Token::Type::kKeyword && peek().text == k;
    }
    bool accept(const char* p) {
        if (!isPunct(p)) return false;
        next();
        return true;
    }
    // context finishes the message, as in: expected '(' after INT, found 'x'.
    void expect(const char* p, const char* context) {
        if (!accept(p)) {
            fail(peek(),
                 std::string("expected '") + p + "' " + context + ", found " + describe(peek()));
        }
    }

    // The text between two token offsets, its blanks and line breaks run together.
    std::string sourceText(size_t begin, size_t end) const {
        std::string out;
        for (size_t k = begin; k < end; ++k) {
            char c = text_[k];
            bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (!blank) {
                // A blank goes in only behind something that is not a blank, so INT(1, with its 5)
                // on the next line becomes INT(1, 5).
                out += c;
            } else if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
    // The end of the last token taken. Text cut up to here leaves out the blanks and comments that
    // follow it.
    size_t lastEnd() const { return i_ == 0 ? 0 : t_[i_ - 1].end; }

    // Gives each name a number on first sight and the same number from then on. The number is the
    // name's index in program_.var_names, so the two must grow together; x and x[1] share one
    // number.
    int variable(const std::string& name) {
        auto found = vars_.find(name);
        if (found != vars_.end()) return found->second;
        int id = static_cast<int>(program_.var_names.size());
        program_.var_names.push_back(name);
        vars_.emplace(name, id);
        return id;
    }

    // ---- commands

    std::vector<Command> commands(bool in_block) {
        std::vector<Command> out;
        for (;;) {
            const Token& t = peek();
            if (t.type == Token::Type::kEnd) {
                if (in_block) fail(t, "the program ends inside a block: END is missing");
                return out;
            }
            if (t.type == Token::Type::kKeyword && (t.text == "END" || t.text == "ELSE")) {
                // END and ELSE are left unread: block() takes them, and parse() reports them when
                // no block is open.
                return out;
            }
            out.push_back(command());
        }
    }

    // Reads what follows a loop's or an IF's header, up to and including its END. Called once the
    // header's closing parenthesis is taken.
    void block(Command& c, bool allow_else) {
        c.body = commands(true);
        if (isKeyword("ELSE")) {
            if (!allow_else) fail(peek(), "ELSE belongs to IF only");
            next();
            c.has_else = true;
            c.else_body = commands(true);
            // commands() stops at ELSE as it does at END, so a second one shows up here.
            if (isKeyword("ELSE")) fail(peek(), "a second ELSE in one IF");
        }
        // With the end of the text and ELSE ruled out above, the token here can be nothing but
        // END.
        next();  // END
    }

    // Reads one command: its keyword picks the kind and the shape of its arguments. Loops and IF
    // go on to read their blocks and return from their own branches; the others share the ending
    // at the bottom.
    Command command() {
        // Blocks within blocks and commands used as separators come back through here, so each
        // adds a level.
        Nest nest(*this);
        const Token& head = next();
        if (head.type != Token::Type::kKeyword) {
            fail(head, "expected a command, found " + describe(head));
        }
        Command c;
        c.pos = head.pos;
        size_t begin = head.begin;
        const std::string& k = head.text;
        if (k == "SPACE") {
            c.kind = Command::Kind::kSpace;
        } else if (k == "NEWLINE") {
            c.kind = Command::Kind::kNewline;
        } else if (k == "EOF") {
            c.kind = Command::Kind::kEof;
        } else if (k == "INT" || k == "FLOAT" || k == "FLOATP") {
            c.kind = k == "INT"     ? Command::Kind::kInt
                     : k == "FLOAT" ? Command::Kind::kFloat
                                    : Command::Kind::kFloatP;
            expect("(", ("after " + k).c_str());
            // FLOATP has four values before its optional target, INT and FLOAT two.
            int values = c.kind == Command::Kind::kFloatP ? 4 : 2;
            for (int v = 0; v < values; ++v) {
                if (v > 0) expect(",", ("between the arguments of " + k).c_str());
                c.args.push_back(valueExpr());
            }
            if (accept(",")) {
                c.has_target = true;
                c.target = lvalue();
                // A notation can follow only a target: FLOAT(0, 1, x, FIXED) parses, while in
                // FLOAT(0, 1, FIXED) the keyword stands where lvalue() wants a name and is
                // refused.
                if (c.kind != Command::Kind::kInt && accept(",")) {
                    if (isKeyword("FIXED")) {
                        c.notation = FloatNotation::kFixed;
                    } else if (isKeyword("SCIENTIFIC")) {
                        c.notation = FloatNotation::kScientific;
                    } else {
                        fail(peek(), "expected FIXED or SCIENTIFIC, found " + describe(peek()));
                    }
                    next();
                }
            }
            expect(")", ("to close " + k).c_str());
        } else if (k == "STRING") {
            c.kind = Command::Kind::kString;
            expect("(", "after STRING");
            c.args.push_back(valueExpr());
            expect(")", "to close STRING");
        } else if (k == "REGEX") {
            c.kind = Command::Kind::kRegex;
            expect("(", "after REGEX");
            c.args.push_back(valueExpr());
            if (accept(",")) {
                c.has_target = true;
                c.target = lvalue();
            }
            expect(")", "to close REGEX");
        } else if (k == "ASSERT") {
            c.kind = Command::Kind::kAssert;
            expect("(", "after ASSERT");
            c.args.push_back(testExpr());
            expect(")", "to close ASSERT");
        } else if (k == "SET") {
            c.kind = Command::Kind::kSet;
            expect("(", "after SET");
            do {
                // Target and value are added in pairs, so set_targets[n] belongs to args[n]. SET(a
                // = 1, b = 2) fills both lists with two entries.
                c.set_targets.push_back(lvalue());
                // The lexer prefers ==, so SET(x == 1) fails here instead of passing as an
                // assignment.
                expect("=", "after the variable in SET");
                c.args.push_back(valueExpr());
            } while (accept(","));
            expect(")", "to close SET");
        } else if (k == "UNSET") {
            c.kind = Command::Kind::kUnset;
            expect("(", "after UNSET");
            do {
                // Bare names are taken, without an index: UNSET(a[1]) fails at the bracket.
                c.unset.push_back(name("UNSET"));
            } while (accept(","));
            expect(")", "to close UNSET");
        } else if (k == "REP" || k == "REPI" || k == "WHILE" || k == "WHILEI") {
            bool counted = k[k.size() - 1] == 'I';
            bool rep = k[0] == 'R';
            c.kind = rep ? (counted ? Command::Kind::kRepI : Command::Kind::kRep)
                         : (counted ? Command::Kind::kWhileI : Command::Kind::kWhile);
            expect("(", ("after " + k).c_str());
            if (counted) {
                c.has_target = true;
                c.target = lvalue();
                expect(",", ("after the counter of " + k).c_str());
            }
            c.args.push_back(rep ? valueExpr() : testExpr());
            // The separator is a complete command with its own arguments, and may even be a block
            // with an END of its own.
            if (accept(",")) c.separator = std::make_unique<Command>(command());
            expect(")", ("to close " + k).c_str());
            // Taken before the body is read, so it holds the header alone: REP(3) and not the text
            // up to END.
            c.source = sourceText(begin, lastEnd());
            block(c, false);
            return c;
        } else if (k == "IF") {
            c.kind = Command::Kind::kIf;
            expect("(", "after IF");
            c.args.push_back(testExpr());
            expect(")", "to close IF");
            c.source = sourceText(begin, lastEnd());
            block(c, true);
            return c;
        } else if (k == "END") {
            // commands() stops before END and ELSE, so these two branches are met only where a
            // separator is expected, as in REP(3, END).
            fail(head, "END without a loop or IF to end");
        } else if (k == "ELSE") {
            fail(head, "ELSE without an IF");
        } else {
            // Catches keywords that belong inside an expression or argument list, such as STRLEN
            // or FIXED at the start of a command.
            fail(head, k + " is not a command here");
        }
        c.source = sourceText(begin, lastEnd());
        return c;
    }

    // Takes a variable name and returns its number, entering the name if it is new; whether the
    // variable has been set is not looked at here.
    int name(const char* context) {
        const Token& t = next();
        if (t.type != Token::Type::kName) {
            fail(t,
                 std::string("expected a variable name in ") + context + ", found " + describe(t));
        }
        return variable(t.text);
    }

    // Reads a variable with an optional index of one or more values, as in a[i, j+1]. An empty
    // index list means the plain variable; a[] is refused, since a value must follow the bracket.
    LValue lvalue() {
        LValue v;
        v.pos = peek().pos;
        v.var = name("this place");
        if (accept("[")) {
            do {
                v.index.push_back(valueExpr());
            } while (accept(","));
            expect("]", "to close the index");
        }
        return v;
    }

    // ---- expressions

    ExprPtr valueExpr() {
        const Token& start = peek();
        ExprPtr e = orExpr();
        // The kind is checked after the whole expression is parsed, because a leading value may
        // turn out to be the left side of a comparison. The message points at the expression's
        // first token.
        if (e->is_test) fail(start, "expected a value, found a test");
        return e;
    }

    ExprPtr testExpr() {
        const Token& start = peek();
        size_t begin = start.begin;
        ExprPtr e = orExpr();
        if (!e->is_test) fail(start, "expected a test (such as a comparison), found a value");
        // The test's wording is kept on its topmost node alone: for ASSERT(a < b) it is "a < b".
        e->source = sourceText(begin, lastEnd());
        return e;
    }

    // Makes the inner nodes and leaves of the tree and takes over the operands given; a null
    // operand is left out. Height is one more than the tallest operand's.
    ExprPtr node(Expr::Kind kind, SourcePos pos, bool is_test, ExprPtr a = nullptr,
                 ExprPtr b = nullptr) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        e->is_test = is_test;
        if (a) e->args.push_back(std::move(a));
        if (b) e->args.push_back(std::move(b));
        for (const ExprPtr& arg : e->args) e->height = std::max(e->height, arg->height + 1);
        // A chain such as a+a+a+... is read by a loop and adds no parser nesting, yet each
        // operator makes the tree one level higher. This limit covers such trees, which
        // kMaxNesting would let through.
        if (e->height > kMaxExprHeight) {
            throw ProgramError(pos, "this expression nests deeper than " +
                                        std::to_string(kMaxExprHeight) + " levels");
        }
        return e;
    }

    void requireTests(const Token& at, const ExprPtr& a, const ExprPtr& b, const char* op) {
        if (!a->is_test || !b->is_test) {
            fail(at, std::string("the operator ") + op + " joins tests, not values");
        }
    }

    void requireValues(const Token& at, const ExprPtr& a, const ExprPtr& b, const char* op) {
        // b is null for the unary minus.
        if (a->is_test || (b && b->is_test)) {
            fail(at, std::string("the operator ") + op + " takes values, not tests");
        }
    }

    ExprPtr orExpr() {
        ExprPtr e = andExpr();
        while (isPunct("||")) {
            const Token& op = next();
            ExprPtr rhs = andExpr();
            requireTests(op, e, rhs, "||");
            // The tree so far becomes the left operand, so a || b || c is (a || b) || c. The
            // binary operators below build theirs the same way.
            e = node(Expr::Kind::kOr, op.pos, true, std::move(e), std::move(rhs));
        }
        return e;
    }

    ExprPtr andExpr() {
        ExprPtr e = notExpr();
        while (isPunct("&&")) {
            const Token& op = next();
            ExprPtr rhs = notExpr();
            requireTests(op, e, rhs, "&&");
            e = node(Expr::Kind::kAnd, op.pos, true, std::move(e), std::move(rhs));
        }
        return e;
    }

    ExprPtr notExpr() {
        if (isPunct("!")) {
            Nest nest(*this);
            const Token& op = next();
            // The operand is another ! or a whole comparison, so !a == b means !(a == b). Since
            // this calls itself, it counts a nesting level.
            ExprPtr e = notExpr();
            if (!e->is_test) fail(op, "the operator ! takes a test, not a value");
            return node(Expr::Kind::kNot, op.pos, true, std::move(e));
        }
        return comparison();
    }

    // Reads a sum and at most one comparison behind it. With no operator the sum passes through
    // unchanged, and so does a test in parentheses.
    ExprPtr comparison() {
        static const std::pair<const char*, Expr::Kind> kOps[] = {
            {"<", Expr::Kind::kLess},    {">", Expr::Kind::kGreater},
            {"<=", Expr::Kind::kLessEq}, {">=", Expr::Kind::kGreaterEq},
            {"==", Expr::Kind::kEqual},  {"!=", Expr::Kind::kNotEqual},
        };
        ExprPtr e = sum();
        for (const auto& [text, kind] : kOps) {
            if (!isPunct(text)) continue;
            const Token& op = next();
            ExprPtr rhs = sum();
            requireValues(op, e, rhs, text);
            e = node(kind, op.pos, true, std::move(e), std::move(rhs));
            // After a < b the next token must not be another comparison operator. Looking here
            // gives a < b < c a message of its own instead of a complaint about a missing
            // parenthesis.
            for (const auto& [again, unused] : kOps) {
                (void)unused;
                if (isPunct(again)) fail(peek(), "comparisons do not chain: join them with &&");
            }
            break;
        }
        return e;
    }

    ExprPtr sum() {
        ExprPtr e = product();
        while (isPunct("+") || isPunct("-")) {
            const Token& op = next();
            ExprPtr rhs = product();
            requireValues(op, e, rhs, op.text.c_str());
            // Folding at each step works from the left: 1+2+x becomes 3+x, while x+1+2 stays
            // (x+1)+2 because x is not a constant.
            e = fold(node(op.text == "+" ? Expr::Kind::kAdd : Expr::Kind::kSub, op.pos, false,
                          std::move(e), std::move(rhs)));
        }
        return e;
    }

    ExprPtr product() {
        // Operands come from unary(), so a * -b needs no parentheses.
        ExprPtr e = unary();
        while (isPunct("*") || isPunct("/") || isPunct("%")) {
            const Token& op = next();
            ExprPtr rhs = unary();
            requireValues(op, e, rhs, op.text.c_str());
            Expr::Kind kind = op.text == "*"   ? Expr::Kind::kMul
                              : op.text == "/" ? Expr::Kind::kDiv
                                               : Expr::Kind::kMod;
            e = fold(node(kind, op.pos, false, std::move(e), std::move(rhs)));
        }
        return e;
    }

    ExprPtr unary() {
        if (isPunct("-")) {
            Nest nest(*this);
            const Token& op = next();
            // The minus takes in a whole power: -2^2 is -(2^2) = -4. For -10^9 the power folds to
            // 1000000000 first and the minus then folds that.
            ExprPtr e = unary();
            requireValues(op, e, nullptr, "-");
            return fold(node(Expr::Kind::kNeg, op.pos, false, std::move(e)));
        }
        return power();
    }

    // a ^ b ^ c is (a ^ b) ^ c; an exponent may carry its own minus (2 ^ -1 parses, and fails
    // when it runs).
    ExprPtr power() {
        ExprPtr e = primary();
        while (isPunct("^")) {
            const Token& op = next();
            ExprPtr rhs = exponent();
            requireValues(op, e, rhs, "^");
            // Grouping from the left makes 2^3^2 equal to 8^2 = 64, where many languages give 512.
            e = fold(node(Expr::Kind::kPow, op.pos, false, std::move(e), std::move(rhs)));
        }
        return e;
    }

    ExprPtr exponent() {
        if (isPunct("-")) {
            Nest nest(*this);
            const Token& op = next();
            // Stops at a primary and leaves a further ^ to the loop in power(), so 2^-1^2 is
            // (2^-1)^2.
            ExprPtr e = exponent();
            requireValues(op, e, nullptr, "-");
            return fold(node(Expr::Kind::kNeg, op.pos, false, std::move(e)));
        }
        return primary();
    }

    ExprPtr constant(SourcePos pos, Value v) {
        ExprPtr e = node(Expr::Kind::kConst, pos, false);
        e->constant = std::move(v);
        return e;
    }

    ExprPtr primary() {
        // Parentheses, index values and function arguments all lead back here, so this one counter
        // bounds the recursion through them.
        Nest nest(*this);
        const Token& t = next();
        switch (t.type) {
        case Token::Type::kInt: return constant(t.pos, Value::integer(decimalToInteger(t.text)));
        case Token::Type::kFloat: {
            mpq_class q;
            if (!decimalToFraction(t.text, q)) {
                fail(t, "the exponent of " + t.text + " lies beyond +-" +
                            std::to_string(kMaxDecimalExponent));
            }
            return constant(t.pos, Value::fraction(q));
        }
        case Token::Type::kString: return constant(t.pos, Value::string(t.text));
        case Token::Type::kName: {
            // Steps back onto the name so that lvalue() can read it together with its index.
            --i_;
            ExprPtr e = node(Expr::Kind::kVar, t.pos, false);
            e->var = lvalue();
            // node() worked out the height before the index was read. It is raised here so that
            // nodes built on top of this one count the index too.
            for (const ExprPtr& arg : e->var.index) {
                e->height = std::max(e->height, arg->height + 1);
            }
            return e;
        }
        case Token::Type::kPunct:
            if (t.text == "(") {
                // The inner expression is returned as it is, without a node for the parentheses.
                // It keeps its is_test, so (a < b) can stand beside && but not beside +.
                ExprPtr e = orExpr();
                expect(")", "to close the parenthesis");
                return e;
            }
            break;
        case Token::Type::kKeyword: return function(t);
        case Token::Type::kEnd: break;
        }
        // A closing parenthesis, a stray operator and the end of the program all arrive here.
        fail(t, "expected a value or a test, found " + describe(t));
    }

    // Reads a keyword that yields a value or a test; t has already been taken. STRLEN alone gives
    // a value, the others tests.
    ExprPtr function(const Token& t) {
        const std::string& k = t.text;
        if (k == "ISEOF") return node(Expr::Kind::kIsEof, t.pos, true);
        if (k == "STRLEN" || k == "MATCH") {
            expect("(", ("after " + k).c_str());
            ExprPtr arg = valueExpr();
            expect(")", ("to close " + k).c_str());
            // One flag settles both the kind and whether the node is a test.
            bool strlen = k == "STRLEN";
            ExprPtr e = node(strlen ? Expr::Kind::kStrlen : Expr::Kind::kMatch, t.pos, !strlen,
                             std::move(arg));
            return e;
        }
        if (k == "UNIQUE") {
            expect("(", "after UNIQUE");
            ExprPtr e = node(Expr::Kind::kUnique, t.pos, true);
            do {
                // Arrays are given by name alone, so there is no index to read, and the names go
                // into vars, not args.
                e->vars.push_back(name("UNIQUE"));
            } while (accept(","));
            expect(")", "to close UNIQUE");
            return e;
        }
        if (k == "INARRAY") {
            expect("(", "after INARRAY");
            ExprPtr value = valueExpr();
            expect(",", "after the value of INARRAY");
            ExprPtr e = node(Expr::Kind::kInArray, t.pos, true, std::move(value));
            // The value sought becomes args[0], while the array goes into var with its index left
            // empty.
            e->var.pos = peek().pos;
            e->var.var = name("INARRAY");
            expect(")", "to close INARRAY");
            return e;
        }
        // Reached for keywords that start a command, as in SET(x = INT), and for words such as
        // FIXED.
        fail(t, "expected a value or a test, found the command " + k);
    }

    // Arithmetic on constants becomes its constant; a fault (1/0) is left for the run to meet,
    // so that a program that never reaches it still runs.
    ExprPtr fold(ExprPtr e) {
        for (const ExprPtr& arg : e->args) {
            // One operand that is not a constant is enough to keep the node as it stands.
            if (arg->kind != Expr::Kind::kConst) return e;
        }
        try {
            // a refers into the tree under e, so e must stay alive until the result is worked out.
            const Value& a = e->args[0]->constant;
            Value r;
            switch (e->kind) {
            case Expr::Kind::kNeg: r = -a; break;
            case Expr::Kind::kAdd: r = a + e->args[1]->constant; break;
            case Expr::Kind::kSub: r = a - e->args[1]->constant; break;
            case Expr::Kind::kMul: r = a * e->args[1]->constant; break;
            case Expr::Kind::kDiv: r = a / e->args[1]->constant; break;
            case Expr::Kind::kMod: r = a % e->args[1]->constant; break;
            case Expr::Kind::kPow: r = Value::power(a, e->args[1]->constant); break;
            default: return e;
            }
            // The new constant takes the operator's position, and the old node goes with its
            // operands. It has no operands itself, so a long sum of constants does not add up to a
            // tall tree.
            return constant(e->pos, std::move(r));
        } catch (const EvalError&) {
            return e;
        }
    }

    const std::string& text_;
    std::vector<Token> t_;
    size_t i_ = 0;
    // Levels open at the moment, changed through Nest alone.
    size_t depth_ = 0;
    Program& program_;
    // Leads from a name to its index in program_.var_names.
    std::map<std::string, int> vars_;
};

}  // namespace

// The lexer runs to the end before parsing starts, so a bad character on the last line is reported
// ahead of a grammar fault on the first. Either fault leaves as a ProgramError, and no partial
// Program is returned.
Program parseProgram(const std::string& text) {
    Program program;
    Parser parser(text, Lexer(text).tokens(), program);
    parser.parse();
    return program;
}

}  // namespace ctd
