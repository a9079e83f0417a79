// Runs a parsed program over the data. The data is one buffer and a read position; the places a
// message names (line, column) are counted only when a message is written, so that reading a
// large valid file is a tight loop over its bytes.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checktestdata/checktestdata.h"
#include "checktestdata/numbers.h"
#include "checktestdata/program.h"
#include "checktestdata/regex.h"
#include "checktestdata/value.h"

namespace ctd {

namespace {

// The data departs from the program at pos.
struct DataMismatch {
    // A byte offset into the data, at most its size: the end of the data is a place too. check()
    // turns it into a line and column.
    size_t pos;
    std::string message;
};

// Plain comparison also holds for bytes above 127, which are negative where char is signed;
// std::isdigit must not be given those.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The blanks that --whitespace-ok lets stand for a space: all white space but the newline.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// An index tuple as a key: see Value::appendKey.
std::string indexKey(const std::vector<Value>& index) {
    // The parts are joined with nothing between them: one small integer takes 9 bytes ('i' and its
    // 8 bytes), two take 18. indexText reads the same layout back.
    std::string key;
    for (const Value& v : index) v.appendKey(key);
    return key;
}

// A key of one small integer, the form the dense part of an array keeps.
bool smallIndexOfKey(const std::string& key, int64_t& k) {
    // The exact length keeps tuples out: [3] has 9 bytes and passes, [1, 2] has 18 and goes to the
    // hash map.
    if (key.size() != 1 + sizeof(int64_t) || key[0] != 'i') return false;
    // Copied rather than read through a cast pointer, because the number starts at offset 1 and
    // need not be aligned.
    std::memcpy(&k, key.data() + 1, sizeof k);
    return true;
}

// "[3]" or "[1, 2]" for a key of integers.
std::string indexText(const std::string& key) {
    std::string out = "[";
    for (size_t i = 0; i < key.size();) {
        if (out.size() > 1) out += ", ";
        // A small integer has a fixed length, so its raw bytes may contain ';' without harm. The
        // other form is a marker character, hexadecimal digits and a closing ';', and only there
        // is the ';' searched for.
        if (key[i] == 'i') {
            int64_t k;
            std::memcpy(&k, key.data() + i + 1, sizeof k);
            out += std::to_string(k);
            i += 1 + sizeof k;
        } else {
            size_t end = key.find(';', i);
            mpz_class z(key.substr(i + 1, end - i - 1), 16);
            out += Value::integer(z).text(40);
            i = end + 1;
        }
    }
    return out + "]";
}

// The elements of one array variable. Indices 0, 1, 2, ... (one small integer each) live in a
// vector, which grows while it stays at least a quarter full; any other index lives in a hash
// map under its key. No index is in both.
class Array {
public:
    // Counts the elements that are set, not the slots: dense_ may have gaps.
    size_t size() const { return dense_count_ + sparse_.size(); }

    // An index below dense_.size() is looked for in the vector alone, which is right only because
    // grow() moves such elements out of the map. The pointer holds until the next set(), which may
    // reallocate the vector.
    const Value* find(const std::string& key) const {
        int64_t k;
        if (smallIndexOfKey(key, k) && k >= 0 && static_cast<uint64_t>(k) < dense_.size()) {
            return present_[k] ? &dense_[k] : nullptr;
        }
        auto it = sparse_.find(key);
        return it == sparse_.end() ? nullptr : &it->second;
    }

    // Overwrites or creates one element. Once INARRAY has been used on this array, the counts have
    // to follow each change, so the old value is discounted while it still sits in its slot and
    // the new one is counted before it is moved away.
    void set(const std::string& key, Value v) {
        Value* slot = place(key);
        if (indexed_) {
            if (slot != nullptr) --counts_[keyOf(*slot)];
            ++counts_[keyOf(v)];
        }
        // make() comes last because it may grow the vector; no pointer from before is in use then,
        // as slot is null.
        if (slot == nullptr) slot = make(key);
        *slot = std::move(v);
    }

    // The first call costs a pass over the array, later ones a single lookup. Values are matched
    // by their keys, not by Value::compare.
    bool contains(const Value& v) {
        if (!indexed_) {
            forEach([&](const std::string&, const Value& e) { ++counts_[keyOf(e)]; });
            indexed_ = true;
        }
        auto it = counts_.find(keyOf(v));
        // Overwriting a value can leave its entry behind with count 0, so finding the entry is not
        // enough.
        return it != counts_.end() && it->second > 0;
    }

    // f(key, value) for every element: the dense part in order, then the rest.
    template <class F>
    void forEach(F f) const {
        // One string is reused for the dense keys, so f must copy the key if it wants to keep it.
        // The keys have the same form as those of the map, so f can look them up in another array,
        // as unique() does.
        std::string key;
        for (size_t k = 0; k < dense_.size(); ++k) {
            if (!present_[k]) continue;
            key.clear();
            Value::integer(static_cast<int64_t>(k)).appendKey(key);
            f(key, dense_[k]);
        }
        // The map gives its elements in no particular order.
        for (const auto& [k, v] : sparse_) f(k, v);
    }

private:
    static std::string keyOf(const Value& v) {
        std::string key;
        v.appendKey(key);
        return key;
    }

    // The same lookup as find(), but for writing; null means that the element has yet to be made.
    Value* place(const std::string& key) {
        int64_t k;
        if (smallIndexOfKey(key, k) && k >= 0 && static_cast<uint64_t>(k) < dense_.size()) {
            return present_[k] ? &dense_[k] : nullptr;
        }
        auto it = sparse_.find(key);
        return it == sparse_.end() ? nullptr : &it->second;
    }

    // Adds an element that place() did not find. Calling it for one that exists in the vector
    // would count it twice in dense_count_.
    Value* make(const std::string& key) {
        int64_t k;
        if (smallIndexOfKey(key, k) && k >= 0 && k < (int64_t{1} << 31)) {
            size_t needed = static_cast<size_t>(k) + 1;
            if (needed > dense_.size()) {
                // The vector may have up to 1024 slots regardless, and beyond that four for each
                // dense element, the new one included. With 999 elements in 2048 slots the bound
                // is 4000: index 3999 needs 4000 slots, doubling to 4096 is too much, so it grows
                // to exactly 4000. Index 4000 would need 4001 and goes to the map.
                size_t bound = std::max<size_t>(1024, 4 * (dense_count_ + 1));
                // Doubling keeps the cost of filling an array in order linear overall; the exact
                // size is the fallback when doubling would leave too many gaps.
                size_t grown = std::max(needed, 2 * dense_.size());
                if (grown > bound) grown = needed;
                if (grown <= bound) grow(grown);
            }
            // True if the slot was already covered or grow() has just made it; otherwise the index
            // is too far out for now and falls through to the map.
            if (needed <= dense_.size()) {
                present_[k] = 1;
                ++dense_count_;
                return &dense_[k];
            }
        }
        return &sparse_[key];
    }

    // Moves the elements that the larger vector now covers out of the map.
    void grow(size_t size) {
        // Elements below the old size are in the vector already, so only indices from old up to
        // the new size can be waiting in the map.
        size_t old = dense_.size();
        dense_.resize(size);
        present_.resize(size, 0);
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            int64_t k;
            if (smallIndexOfKey(it->first, k) && k >= 0 && static_cast<size_t>(k) >= old &&
                static_cast<size_t>(k) < size) {
                // The element changes sides: dense_count_ goes up as the map shrinks, so size()
                // stays the same. counts_ needs no change, since the values are the same.
                dense_[k] = std::move(it->second);
                present_[k] = 1;
                ++dense_count_;
                it = sparse_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // dense_ and present_ have the same length; a slot of dense_ means something only where
    // present_ is 1.
    std::vector<Value> dense_;
    std::vector<char> present_;
    size_t dense_count_ = 0;
    std::unordered_map<std::string, Value> sparse_;
    // For INARRAY, made on its first use and kept up to date after: how many elements hold
    // each value.
    bool indexed_ = false;
    // Filled only once indexed_ is true; until then set() does not touch it, so arrays without
    // INARRAY pay nothing.
    std::unordered_map<std::string, size_t> counts_;
};

// The state of one name. A fresh one is what an unset name looks like: no plain value, no elements
// and no INARRAY counts.
struct Variable {
    bool has_value = false;
    Value value;
    Array array;  // its elements, apart from the plain value: a name may have both
};

// Executes one program once over one buffer. Commands move pos_ forward and write vars_;
// expressions and tests only look. Failure leaves by exception, DataMismatch for the data and
// ProgramError for the program, after which current() and position() still tell where it stopped.
// The program, the data and the options are held by reference or view, so they must outlive this
// object.
class Interpreter {
public:
    Interpreter(const Program& program, std::string_view data, const CheckOptions& options)
        : program_(program), data_(data), options_(options), vars_(program.var_names.size()) {}

    void run() {
        if (options_.whitespace_ok) skipBlanks();
        runAll(program_.commands);
        // From here on a mismatch is about data left over after the last command; a null current_
        // makes check() say so instead of blaming that command.
        current_ = nullptr;
        expectEnd();
    }

    // The command that exec() entered last, or null before the first and after the last.
    const Command* current() const { return current_; }
    size_t position() const { return pos_; }

private:
    // Throwing ends the run, so code after a failed check may rely on the check having passed.
    [[noreturn]] void mismatch(size_t at, std::string message) {
        throw DataMismatch{at, std::move(message)};
    }
    [[noreturn]] static void programError(SourcePos at, const std::string& message) {
        throw ProgramError(at, message);
    }

    // What the data holds at pos, for "expected ..., found ...".
    std::string found(size_t at) const {
        if (at >= data_.size()) return "the end of the data";
        switch (data_[at]) {
        case ' ': return "a space";
        case '\n': return "a newline";
        case '\t': return "a tab";
        case '\r': return "a carriage return";
        default: break;
        }
        size_t end = at;
        // Shows one word at most: it stops at a blank or a newline, or after 20 bytes.
        while (end < data_.size() && end - at < 20 && !isBlank(data_[end]) && data_[end] != '\n') {
            ++end;
        }
        return quoted(data_.substr(at, end - at));
    }

    void skipBlanks() {
        while (pos_ < data_.size() && isBlank(data_[pos_])) ++pos_;
    }

    // Serves the EOF command as well as the end of the run. It only checks, so the commands after
    // an EOF still run.
    void expectEnd() {
        if (options_.whitespace_ok) skipBlanks();
        if (pos_ != data_.size())
            mismatch(pos_, "expected the end of the data, found " + found(pos_));
    }

    // ---- variables

    Variable& var(int id) { return vars_[static_cast<size_t>(id)]; }
    const std::string& name(int id) const { return program_.var_names[static_cast<size_t>(id)]; }

    // Evaluates the indices from left to right and insists on integers, which is what lets
    // indexText() decode the resulting keys.
    std::vector<Value> indexValues(const LValue& lv) {
        std::vector<Value> index;
        index.reserve(lv.index.size());
        for (const ExprPtr& e : lv.index) {
            Value v = eval(*e);
            if (!v.isInt()) {
                programError(
                    e->pos, "an index of " + name(lv.var) + " must be an integer, not " + v.text());
            }
            index.push_back(std::move(v));
        }
        return index;
    }

    void assign(const LValue& lv, Value v) {
        // Counts the write even if the value stays the same, since loop() takes an unchanged
        // writes_ as proof that no variable could have changed.
        ++writes_;
        Variable& x = var(lv.var);
        if (lv.index.empty()) {
            x.value = std::move(v);
            x.has_value = true;
            return;
        }
        // The value was evaluated by the caller, so it comes before the indices here. The
        // reference x stays good meanwhile because vars_ keeps its size for the whole run.
        std::string key = indexKey(indexValues(lv));
        x.array.set(key, std::move(v));
    }

    Value read(const LValue& lv) {
        Variable& x = var(lv.var);
        // The plain value and the elements are apart: after setting only a[0], reading a without
        // an index is a program error.
        if (lv.index.empty()) {
            if (!x.has_value)
                programError(lv.pos, "the variable " + name(lv.var) + " has no value");
            return x.value;
        }
        std::string key = indexKey(indexValues(lv));
        const Value* v = x.array.find(key);
        if (v == nullptr) {
            programError(lv.pos, name(lv.var) + indexText(key) + " has no value");
        }
        return *v;
    }

    // ---- expressions

    Value eval(const Expr& e) {
        // Operands go through their own eval(), which has already placed their errors. What is
        // caught here comes from this node's own operation, so the message points at the operator
        // that failed and not at the whole expression.
        try {
            return evalNode(e);
        } catch (const EvalError& error) {
            programError(e.pos, error.what());
        }
    }

    Value evalNode(const Expr& e) {
        switch (e.kind) {
        case Expr::Kind::kConst: return e.constant;
        case Expr::Kind::kVar: return read(e.var);
        case Expr::Kind::kNeg: return -eval(*e.args[0]);
        case Expr::Kind::kAdd: return eval(*e.args[0]) + eval(*e.args[1]);
        case Expr::Kind::kSub: return eval(*e.args[0]) - eval(*e.args[1]);
        case Expr::Kind::kMul: return eval(*e.args[0]) * eval(*e.args[1]);
        case Expr::Kind::kDiv: return eval(*e.args[0]) / eval(*e.args[1]);
        case Expr::Kind::kMod: return eval(*e.args[0]) % eval(*e.args[1]);
        case Expr::Kind::kPow: return Value::power(eval(*e.args[0]), eval(*e.args[1]));
        case Expr::Kind::kStrlen: {
            Value s = eval(*e.args[0]);
            if (!s.isString()) throw EvalError("STRLEN takes a string, not " + s.text());
            // The length is in bytes, not characters.
            return Value::integer(static_cast<int64_t>(s.str().size()));
        }
        default: throw EvalError("a test where a value belongs");  // the parser prevents it
        }
    }

    int compare(const Expr& e) {
        Value a = eval(*e.args[0]);
        Value b = eval(*e.args[1]);
        // Only the comparison itself is guarded: the operands report their own errors at their own
        // places.
        try {
            return Value::compare(a, b);
        } catch (const EvalError& error) {
            programError(e.pos, error.what());
        }
    }

    // Tests read no data and change no variable. That is what makes it sound for loop() to
    // conclude that an idle round will repeat itself.
    bool test(const Expr& e) {
        switch (e.kind) {
        case Expr::Kind::kLess: return compare(e) < 0;
        case Expr::Kind::kGreater: return compare(e) > 0;
        case Expr::Kind::kLessEq: return compare(e) <= 0;
        case Expr::Kind::kGreaterEq: return compare(e) >= 0;
        case Expr::Kind::kEqual: return compare(e) == 0;
        case Expr::Kind::kNotEqual: return compare(e) != 0;
        // The right side is evaluated only if the left does not settle the result, so a bounds
        // test on the left can guard an array read on the right that would otherwise fail for
        // having no value.
        case Expr::Kind::kAnd: return test(*e.args[0]) && test(*e.args[1]);
        case Expr::Kind::kOr: return test(*e.args[0]) || test(*e.args[1]);
        case Expr::Kind::kNot: return !test(*e.args[0]);
        case Expr::Kind::kIsEof: return pos_ == data_.size();
        case Expr::Kind::kMatch: {
            Value s = eval(*e.args[0]);
            if (!s.isString()) programError(e.pos, "MATCH takes a string, not " + s.text());
            // Looks at the next byte without reading it; at the end of the data the test is false
            // rather than an error.
            return pos_ < data_.size() && s.str().find(data_[pos_]) != std::string::npos;
        }
        case Expr::Kind::kInArray: return var(e.var.var).array.contains(eval(*e.args[0]));
        case Expr::Kind::kUnique: return unique(e);
        default: programError(e.pos, "a value where a test belongs");  // the parser prevents it
        }
    }

    // UNIQUE(a, b, ...): whether no two indices give the same tuple of values. Arrays that
    // differ in their indices fail the data at once (not a false test: the check has no tuples
    // to compare). When it is false, why_ says where.
    bool unique(const Expr& e) {
        const Array& first = var(e.vars[0]).array;
        std::string names;
        for (int id : e.vars) names += (names.empty() ? "" : ", ") + name(id);
        for (size_t k = 1; k < e.vars.size(); ++k) {
            const Array& other = var(e.vars[k]).array;
            // Equal sizes, together with finding each index of the first array in the others
            // below, prove that the arrays have the same indices; a one-sided lookup alone would
            // miss extra elements.
            if (other.size() != first.size()) {
                mismatch(pos_, "UNIQUE(" + names + "): " + name(e.vars[0]) + " has " +
                                   std::to_string(first.size()) + " elements, " + name(e.vars[k]) +
                                   " " + std::to_string(other.size()));
            }
        }
        // Every index's tuple of values: as machine words where all are small integers (the
        // common case, sorted fast), else as keys. Equal tuples end up side by side.
        size_t width = e.vars.size();
        // Row r of the comparison is the index indices[r]; its values are the width entries of
        // words from r * width on, or else tuples[r].
        std::vector<std::string> indices;
        indices.reserve(first.size());
        std::vector<int64_t> words;
        std::vector<std::string> tuples;
        bool small = true;
        first.forEach([&](const std::string& key, const Value&) {
            indices.push_back(key);
            for (size_t k = 0; k < width; ++k) {
                const Value* w = var(e.vars[k]).array.find(key);
                if (w == nullptr) {
                    mismatch(pos_, "UNIQUE(" + names + "): " + name(e.vars[0]) + indexText(key) +
                                       " has a value, " + name(e.vars[k]) + indexText(key) +
                                       " none");
                }
                if (small && w->isSmall()) {
                    words.push_back(w->small());
                } else {
                    // One value that is not a small integer ends the fast form for good. words is
                    // then incomplete and is not looked at again.
                    small = false;
                }
            }
        });
        size_t rows = indices.size();
        // The rows already seen went only into words, so all keys are built in a second pass. The
        // lookups there cannot give null, as the first pass has found every one of them.
        if (!small) {
            tuples.resize(rows);
            for (size_t r = 0; r < rows; ++r) {
                for (size_t k = 0; k < width; ++k) {
                    var(e.vars[k]).array.find(indices[r])->appendKey(tuples[r]);
                }
            }
        }
        // Ties are broken by row number, so among equal tuples the earlier row comes first and the
        // message names the later index as the repeat.
        auto less = [&](size_t a, size_t b) {
            if (!small) return tuples[a] < tuples[b] || (tuples[a] == tuples[b] && a < b);
            for (size_t k = 0; k < width; ++k) {
                // Row a starts at a * width: with two arrays, row 3 has its values in words[6] and
                // words[7].
                int64_t x = words[a * width + k], y = words[b * width + k];
                if (x != y) return x < y;
            }
            return a < b;
        };
        auto equal = [&](size_t a, size_t b) {
            if (!small) return tuples[a] == tuples[b];
            return std::equal(words.begin() + a * width, words.begin() + (a + 1) * width,
                              words.begin() + b * width);
        };
        std::vector<size_t> order(rows);
        for (size_t r = 0; r < rows; ++r) order[r] = r;
        std::sort(order.begin(), order.end(), less);
        // After sorting, a repeat must show up between neighbours. For the values 5, 7, 5 at
        // indices 0, 1, 2 the order is rows 0, 2, 1, and the first pair already gives "index [2]
        // repeats the values (5) of index [0]".
        for (size_t r = 1; r < rows; ++r) {
            if (!equal(order[r - 1], order[r])) continue;
            const std::string& again = indices[order[r]];
            std::string values;
            for (size_t k = 0; k < width; ++k) {
                values += (k == 0 ? "" : ", ") + var(e.vars[k]).array.find(again)->text(40);
            }
            // Kept aside instead of thrown, because a false UNIQUE may be what the program wants,
            // under a NOT or in an IF. Only a failing ASSERT shows it.
            why_ = "UNIQUE(" + names + "): index " + indexText(again) + " repeats the values (" +
                   values + ") of index " + indexText(indices[order[r - 1]]);
            return false;
        }
        return true;
    }

    // ---- commands

    void runAll(const std::vector<Command>& commands) {
        for (const Command& c : commands) exec(c);
    }

    void exec(const Command& c) {
        // Set before anything that can throw, so that the message names this command.
        current_ = &c;
        switch (c.kind) {
        case Command::Kind::kSpace: space(); break;
        case Command::Kind::kNewline: newline(); break;
        case Command::Kind::kEof: expectEnd(); break;
        case Command::Kind::kInt: readInt(c); break;
        case Command::Kind::kFloat:
        case Command::Kind::kFloatP: readFloat(c); break;
        case Command::Kind::kString: readString(c); break;
        case Command::Kind::kRegex: readRegex(c); break;
        case Command::Kind::kAssert:
            // Without this, the reason left by an earlier UNIQUE, say in an IF, would be attached
            // to an assertion that has nothing to do with it.
            why_.clear();
            if (!test(*c.args[0])) {
                mismatch(pos_, "ASSERT(" + c.args[0]->source + ") is false" +
                                   (why_.empty() ? "" : ": " + why_));
            }
            break;
        case Command::Kind::kSet:
            // The assignments happen one after another, so a later value sees the variables set
            // earlier in the same command.
            for (size_t k = 0; k < c.set_targets.size(); ++k) {
                assign(c.set_targets[k], eval(*c.args[k]));
            }
            break;
        case Command::Kind::kUnset:
            for (int id : c.unset) {
                // Unsetting counts as a write, because it can change a WHILE test. The fresh
                // Variable drops the plain value and all elements together.
                ++writes_;
                var(id) = Variable();
            }
            break;
        case Command::Kind::kRep:
        case Command::Kind::kRepI: rep(c); break;
        case Command::Kind::kWhile:
        case Command::Kind::kWhileI: loop(c); break;
        case Command::Kind::kIf:
            if (test(*c.args[0])) {
                runAll(c.body);
            } else {
                runAll(c.else_body);
            }
            break;
        }
    }

    // The count is evaluated once, before the first round, so changes made by the body do not
    // alter the number of rounds.
    void rep(const Command& c) {
        uint32_t count;
        try {
            count = eval(*c.args[0]).toCount("the count of REP");
        } catch (const EvalError& error) {
            programError(c.args[0]->pos, error.what());
        }
        bool counted = c.kind == Command::Kind::kRepI;
        for (uint32_t round = 0; round < count; ++round) {
            // The separator stands between rounds: a count of 3 gives body, separator, body,
            // separator, body. While it runs, the counter variable has not yet moved on to the new
            // round.
            if (round > 0 && c.separator) exec(*c.separator);
            // The variable is a copy of round, so a body that overwrites it does not disturb the
            // loop.
            if (counted) assign(c.target, Value::integer(int64_t{round}));
            runAll(c.body);
        }
        // Afterwards the variable holds the number of rounds, 0 if there were none.
        if (counted) assign(c.target, Value::integer(int64_t{count}));
    }

    // The test comes before the separator, so it sees the data as the previous round left it, with
    // the separator still unread.
    void loop(const Command& c) {
        bool counted = c.kind == Command::Kind::kWhileI;
        int64_t round = 0;
        while (test(*c.args[0])) {
            // Taken before the separator runs, so that data read by the separator also counts as
            // progress.
            size_t pos = pos_;
            uint64_t writes = writes_;
            if (round > 0 && c.separator) exec(*c.separator);
            if (counted) assign(c.target, Value::integer(round));
            runAll(c.body);
            ++round;
            // A round that read nothing and changed no variable leaves the test as it was, and
            // the next round would be the same: the loop would never end. (The first round
            // does not tell where a separator comes between rounds: the second has it.)
            bool full = round > 1 || !c.separator;
            // round is already incremented: with a separator, the first round ends with round 1
            // and is let pass, and the second, with round 2, is judged. WHILEI is left out because
            // it writes its counter in each round.
            if (!counted && full && pos == pos_ && writes == writes_) {
                programError(c.pos,
                             "this WHILE never ends: a round reads no data and changes "
                             "no variable");
            }
        }
        // Holds the number of rounds completed, 0 if the test was false at once.
        if (counted) assign(c.target, Value::integer(round));
    }

    void space() {
        if (options_.whitespace_ok) {
            size_t start = pos_;
            skipBlanks();
            if (pos_ == start) mismatch(pos_, "expected a space or tab, found " + found(pos_));
            return;
        }
        // Exactly one space is taken here; a second one is left for the next command to refuse.
        if (pos_ >= data_.size() || data_[pos_] != ' ') {
            mismatch(pos_, "expected a space, found " + found(pos_));
        }
        ++pos_;
    }

    void newline() {
        // Blanks before the newline include the carriage return, so lines ending in "\r\n" pass in
        // this mode.
        if (options_.whitespace_ok) skipBlanks();
        if (pos_ >= data_.size() || data_[pos_] != '\n') {
            mismatch(pos_, "expected a newline, found " + found(pos_));
        }
        ++pos_;
        // Takes the indentation of the next line too, so a test for the end of the data right
        // after the last line is not misled by trailing blanks.
        if (options_.whitespace_ok) skipBlanks();
    }

    Value number(const Expr& e, const char* what) {
        Value v = eval(e);
        if (!v.isNumber())
            programError(e.pos, std::string(what) + " must be a number, not " + v.text());
        return v;
    }

    // Both bounds belong to the range. start is where the number begins, so that the message
    // points at its first byte and not past its end.
    void checkRange(size_t start, const Value& v, const Value& lo, const Value& hi,
                    const char* what) {
        if (Value::compare(v, lo) < 0 || Value::compare(v, hi) > 0) {
            mismatch(start, std::string(what) + " " + v.text() + " is out of range [" + lo.text() +
                                ", " + hi.text() + "]");
        }
    }

    // An integer: the longest run of an optional minus and digits, which must be 0 or have no
    // leading zero, and must not be -0.
    void readInt(const Command& c) {
        // The bounds are evaluated before any data is read, so a fault in them is reported
        // whatever the data holds, and they may use the old value of the target variable.
        Value lo = number(*c.args[0], "the lower bound of INT");
        Value hi = number(*c.args[1], "the upper bound of INT");
        // i scans ahead while pos_ stays put until all checks have passed, so a refused number
        // does not count as read.
        size_t start = pos_, i = pos_;
        if (i < data_.size() && data_[i] == '-') ++i;
        size_t digits = i;
        while (i < data_.size() && isDigit(data_[i])) ++i;
        std::string_view token = data_.substr(start, i - start);
        // Catches a lone "-" as well as a non-digit. It must come first: the next check reads
        // data_[digits], which exists only if there is a digit.
        if (i == digits) mismatch(start, "expected an integer, found " + found(start));
        // Refuses "007" and "-00"; a single 0 passes, and "-0" is left to the next check.
        if (data_[digits] == '0' && i - digits > 1) {
            mismatch(start, "expected an integer, found " + quoted(token) + " (a leading zero)");
        }
        if (token == "-0") mismatch(start, "expected an integer, found \"-0\" (a minus zero)");
        Value v;
        // 18 digits are at most 999999999999999999, below the int64_t limit of about 9.2 * 10^18,
        // so this loop cannot overflow. With 19 digits it could, so longer numbers take the slower
        // way.
        if (i - digits <= 18) {
            int64_t x = 0;
            for (size_t k = digits; k < i; ++k) x = x * 10 + (data_[k] - '0');
            v = Value::integer(digits > start ? -x : x);
        } else {
            v = Value::integer(decimalToInteger(token));
        }
        checkRange(start, v, lo, hi, "integer");
        // Moved before the assignment, so a program error in the target's index is reported with
        // this number already read.
        pos_ = i;
        if (c.has_target) assign(c.target, std::move(v));
    }

    // Goes by the denominator and does not ask for isInt(), so a whole number held in another form
    // is accepted as well.
    bool nonNegativeInteger(const Value& v) {
        return v.isNumber() && Value::compare(v, Value::integer(int64_t{0})) >= 0 &&
               v.toMpq().get_den() == 1;
    }

    // A float: an optional minus, an integer part as INT has it, optionally a point with digits,
    // optionally (unless FIXED) an exponent e or E with an optional sign and an integer part.
    void readFloat(const Command& c) {
        bool floatp = c.kind == Command::Kind::kFloatP;
        Value lo =
            number(*c.args[0], floatp ? "the lower bound of FLOATP" : "the lower bound of FLOAT");
        Value hi =
            number(*c.args[1], floatp ? "the upper bound of FLOATP" : "the upper bound of FLOAT");
        Value min_decimals, max_decimals;
        if (floatp) {
            min_decimals = eval(*c.args[2]);
            max_decimals = eval(*c.args[3]);
            for (const Value* d : {&min_decimals, &max_decimals}) {
                if (!nonNegativeInteger(*d)) {
                    programError(
                        c.args[d == &min_decimals ? 2 : 3]->pos,
                        "the decimals of FLOATP must be non-negative integers, not " + d->text());
                }
            }
        }
        // The marks split the token. For "-1.50e3" starting at 0: int_begin 1, int_end 2,
        // frac_begin 3, frac_end 5, exp_begin 6 and i ends at 7.
        size_t start = pos_, i = pos_;
        bool negative = i < data_.size() && data_[i] == '-';
        if (negative) ++i;
        size_t int_begin = i;
        while (i < data_.size() && isDigit(data_[i])) ++i;
        size_t int_end = i;
        if (int_end == int_begin) mismatch(start, "expected a float, found " + found(start));
        bool point = false, exponent = false;
        // Without a point both fraction marks stay at the end of the integer part, so the number
        // has 0 decimals and the scan for zeros below stops in the right place.
        size_t frac_begin = i, frac_end = i, exp_begin = i;
        if (i < data_.size() && data_[i] == '.') {
            point = true;
            frac_begin = ++i;
            while (i < data_.size() && isDigit(data_[i])) ++i;
            frac_end = i;
        }
        // In FIXED notation the e is not part of the number: of "1.5e3" only "1.5" is read, and
        // the next command meets "e3".
        if (c.notation != FloatNotation::kFixed && i < data_.size() &&
            (data_[i] == 'e' || data_[i] == 'E')) {
            exponent = true;
            ++i;
            if (i < data_.size() && (data_[i] == '+' || data_[i] == '-')) ++i;
            exp_begin = i;
            while (i < data_.size() && isDigit(data_[i])) ++i;
        }
        std::string_view token = data_.substr(start, i - start);
        // Does not return, since mismatch() throws. The checks below build on that: the exponent's
        // first digit is read only after its presence is established.
        auto refuse = [&](const char* why) {
            mismatch(start, "expected a float, found " + quoted(token) + " (" + why + ")");
        };
        if (point && frac_end == frac_begin) refuse("no digit after the point");
        if (exponent && i == exp_begin) refuse("no digit in the exponent");
        if (data_[int_begin] == '0' && int_end - int_begin > 1) refuse("a leading zero");
        if (exponent && data_[exp_begin] == '0' && i - exp_begin > 1) {
            refuse("a leading zero in the exponent");
        }
        // Only the digits before the exponent decide: "-0.00" and "-0e5" are both a minus zero.
        bool zero = true;
        for (size_t k = int_begin; k < frac_end && zero; ++k)
            zero = data_[k] == '0' || data_[k] == '.';
        if (negative && zero) refuse("a minus zero");
        if (c.notation == FloatNotation::kScientific && !exponent) {
            mismatch(start, "expected a float in scientific notation, found " + quoted(token));
        }
        if (floatp) {
            // "1.5e3" passes, "15e2" and "0.5e3" do not, and neither does zero written with an
            // exponent.
            if (exponent && (int_end - int_begin != 1 || data_[int_begin] == '0')) {
                refuse("scientific notation needs one nonzero digit before the point");
            }
            // Counts the decimals as written, so "1.50" has 2, though its value equals 1.5.
            Value decimals = Value::integer(static_cast<int64_t>(frac_end - frac_begin));
            if (Value::compare(decimals, min_decimals) < 0 ||
                Value::compare(decimals, max_decimals) > 0) {
                mismatch(start, "float " + quoted(token) + " has " + decimals.text() +
                                    " decimals, outside [" + min_decimals.text() + ", " +
                                    max_decimals.text() + "]");
            }
        }
        // The value is a rational number, so comparing it with the bounds involves no
        // floating-point rounding.
        mpq_class q;
        if (!decimalToFraction(token, q)) {
            refuse(("an exponent beyond +-" + std::to_string(kMaxDecimalExponent)).c_str());
        }
        Value v = Value::fraction(q);
        // Not left to checkRange(), because this message shows the number as the data writes it
        // and not as Value prints it.
        if (Value::compare(v, lo) < 0 || Value::compare(v, hi) > 0) {
            mismatch(start, "float " + std::string(token) + " is out of range [" + lo.text() +
                                ", " + hi.text() + "]");
        }
        pos_ = i;
        if (c.has_target) assign(c.target, std::move(v));
    }

    void readString(const Command& c) {
        Value s = eval(*c.args[0]);
        if (!s.isString()) programError(c.args[0]->pos, "STRING takes a string, not " + s.text());
        const std::string& want = s.str();
        // Near the end of the data the compared piece is shorter and so unequal. An empty string
        // matches anywhere and reads nothing.
        if (data_.compare(pos_, want.size(), want) != 0) {
            // Finds the first differing byte, so the message points there: for "abc" against "abd"
            // it is placed at the d, while the excerpt of what was found starts where the string
            // should have begun.
            size_t k = 0;
            while (pos_ + k < data_.size() && k < want.size() && data_[pos_ + k] == want[k]) ++k;
            mismatch(pos_ + k,
                     "expected " + quoted(want) + ", found " +
                         (pos_ + k >= data_.size() ? found(pos_ + k)
                                                   : quoted(data_.substr(pos_, want.size()))));
        }
        pos_ += want.size();
    }

    void readRegex(const Command& c) {
        Value s = eval(*c.args[0]);
        if (!s.isString()) programError(c.args[0]->pos, "REGEX takes a string, not " + s.text());
        long length;
        try {
            // The matcher gets just the data from pos_ on, so the length it returns counts from
            // there.
            length = regex_.matchLength(s.str(), data_.substr(pos_));
        } catch (const EvalError& error) {
            programError(c.args[0]->pos, error.what());
        }
        // Only a negative length means no match; 0 is an empty match, which succeeds without
        // moving.
        if (length < 0) {
            mismatch(pos_, "expected a match of the regular expression " + quoted(s.str()) +
                               ", found " + found(pos_));
        }
        std::string_view matched = data_.substr(pos_, static_cast<size_t>(length));
        pos_ += static_cast<size_t>(length);
        if (c.has_target) assign(c.target, Value::string(std::string(matched)));
    }

    const Program& program_;
    std::string_view data_;
    const CheckOptions& options_;
    // Does not exceed data_.size(): it moves only over bytes that were checked to be there.
    size_t pos_ = 0;
    std::vector<Variable> vars_;
    uint64_t writes_ = 0;  // assignments so far: a WHILE round without any changed nothing
    std::string why_;      // why the last UNIQUE was false
    const Command* current_ = nullptr;
    RegexMatcher regex_;
};

// Line and column (both from 1, columns in bytes) of the byte at pos.
SourcePos placeOf(std::string_view data, size_t pos) {
    SourcePos p;
    size_t line_start = 0;
    for (size_t i = 0; i < pos && i < data.size(); ++i) {
        if (data[i] == '\n') {
            ++p.line;
            line_start = i + 1;
        }
    }
    p.column = pos - line_start + 1;
    return p;
}

std::string place(const std::string& name, SourcePos p) {
    return name + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
}

// Bytes as an excerpt shows them: quoted()'s escapes without its quotes.
std::string escaped(std::string_view bytes) {
    // SIZE_MAX lifts the length limit of quoted(), so the text is not shortened before its first
    // and last characters, the quotes, are taken off.
    std::string q = quoted(bytes, SIZE_MAX);
    return q.substr(1, q.size() - 2);
}

// The data's line around pos, escaped, with a caret under pos.
std::string excerpt(std::string_view data, size_t pos) {
    // Keeps to one line and to a window of 40 bytes before pos and 30 from it on.
    size_t begin = pos, end = pos;
    while (begin > 0 && data[begin - 1] != '\n' && pos - begin < 40) --begin;
    while (end < data.size() && data[end] != '\n' && end - pos < 30) ++end;
    // Dots show that the line was cut; where the window reaches the real start of the line there
    // are none.
    std::string lead = (begin > 0 && data[begin - 1] != '\n') ? "..." : "";
    std::string before = lead + escaped(data.substr(begin, pos - begin));
    std::string line = before + escaped(data.substr(pos, end - pos));
    if (end < data.size() && data[end] != '\n') line += "...";
    // The caret is indented by the length of the text already escaped, dots included, since an
    // escape can take more characters than the byte it stands for.
    return "    " + line + "\n    " + std::string(before.size(), ' ') + "^";
}

}  // namespace

// Turns both kinds of failure into a result. A parse error names only the program, as no data has
// been read yet; a fault during the run also tells how far the reading got.
CheckResult check(const std::string& program_text, std::string_view data,
                  const CheckOptions& options) {
    CheckResult result;
    Program program;
    try {
        program = parseProgram(program_text);
    } catch (const ProgramError& e) {
        result.verdict = CheckResult::Verdict::kProgramError;
        result.message = place(options.program_name, e.pos) + ": error: " + e.what();
        return result;
    }
    // Made outside the try block, so that the handlers can still ask it for the current command
    // and the position.
    Interpreter interpreter(program, data, options);
    try {
        interpreter.run();
    } catch (const DataMismatch& m) {
        result.verdict = CheckResult::Verdict::kInvalid;
        result.message = place(options.data_name, placeOf(data, m.pos)) + ": " + m.message + "\n";
        const Command* c = interpreter.current();
        if (c != nullptr) {
            result.message +=
                "  by " + c->source + " at " + place(options.program_name, c->pos) + "\n";
        } else {
            result.message += "  after the end of the program\n";
        }
        result.message += excerpt(data, m.pos);
    } catch (const ProgramError& e) {
        result.verdict = CheckResult::Verdict::kProgramError;
        result.message = place(options.program_name, e.pos) + ": error: " + e.what() +
                         "\n  with the data read up to " +
                         place(options.data_name, placeOf(data, interpreter.position()));
    }
    return result;
}

}  // namespace ctd
