// Runs korvex operations named on the command line, in order, and prints what each
// returns, one line per operation; quit ends the run with the library's own verdict.
//
// Binding and settings:
//   stdin | file <path> <role> | handle <path> <role> | pipe <path> <role> | use in|out|ans
//   refopen <path> <role>: the last handle closed behind the stream's back, <path> opened and
//     bound (the C library mostly hands out the old address again; a sanitizer's does not)
//   freopen <path> <role>: the last handle reopened on <path> by freopen (same address), bound
//   strict | validation (registerValidation(argc, argv): standard input, strict, and the bounds
//     record of a --bounds=<file> argument and the line end of a --line-ends=<lf|crlf> one,
//     which are no operations) | validation-plain (registerValidation(), which ignores the
//     command line) | lf | crlf (korvex::setLineEnds)
//   result <path> | xml | reopen | close
// Reads (on the stream in use):
//   token | long | int | double | long-range|int-range|double-range <min> <max> <name>
//   real <min> <max> <min-decimals> <max-decimals> <name>
//   ints|longs <count> <min> <max> <name> | line-pattern <ptrn> | token-pattern <ptrn>
//   record|record-real <value> <lower> <upper> <name> (korvex::recordValue, nothing printed)
//   recording (korvex::recordingBounds)
//   char <c> | space | eoln | eof | line | next | ateof | ateoln | eofblanks | eolnspaces
//   peek | get | skip | unget <byte> | blanks | stoll <text> | stod <text> | rest
// Endings:
//   quit <outcome> <message> (stream in use) | freequit <outcome> <message>
//   stream-quitf <outcome> <format> <int> (stream in use)
//   quitf <outcome> <format> <int> | quitf-long <outcome> <bytes> | failwith <message>
#include "korvex.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

InStream* current = &inStream;
FILE* lastHandle = nullptr;

void show(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}
void showString(const std::string& text) { show("[" + text + "]"); }
void showByte(char c) { show(std::to_string(int((unsigned char)c))); }
void showBool(bool value) { show(value ? "true" : "false"); }

StreamRole roleOf(const std::string& word) { return StreamRole(std::atoi(word.c_str())); }
Outcome outcomeOf(const std::string& word) { return Outcome(std::atoi(word.c_str())); }

[[noreturn]] void usage(const std::string& word) {
    std::fprintf(stderr, "driver: bad operation or missing argument at '%s'\n", word.c_str());
    std::exit(100);
}

}  // namespace

int main(int argc, char* argv[]) {
    int i = 1;
    auto arg = [&](const std::string& op) -> std::string {
        if (i >= argc) usage(op);
        return argv[i++];
    };
    while (i < argc) {
        std::string op = argv[i++];
        if (op.rfind("--", 0) == 0) {
            // registerValidation's options, read by the library itself.
        } else if (op == "stdin") {
            current->open(stdin, testInput);
        } else if (op == "file") {
            std::string path = arg(op);
            current->open(path, roleOf(arg(op)));
        } else if (op == "handle") {
            std::string path = arg(op);
            lastHandle = std::fopen(path.c_str(), "rb");
            current->open(lastHandle, roleOf(arg(op)));
        } else if (op == "refopen") {
            std::string path = arg(op);
            std::fclose(lastHandle);
            lastHandle = std::fopen(path.c_str(), "rb");
            current->open(lastHandle, roleOf(arg(op)));
        } else if (op == "freopen") {
            std::string path = arg(op);
            lastHandle = std::freopen(path.c_str(), "rb", lastHandle);
            current->open(lastHandle, roleOf(arg(op)));
        } else if (op == "pipe") {
            // The file's bytes through a pipe, which cannot be read twice.
            std::string path = arg(op);
            FILE* handle = popen(("cat '" + path + "'").c_str(), "r");
            current->open(handle, roleOf(arg(op)));
        } else if (op == "use") {
            std::string which = arg(op);
            current = which == "out" ? &outStream : which == "ans" ? &ansStream : &inStream;
        } else if (op == "strict") {
            current->strict = true;
        } else if (op == "validation") {
            registerValidation(argc, argv);
        } else if (op == "validation-plain") {
            registerValidation();
        } else if (op == "lf") {
            korvex::setLineEnds(korvex::LineEnds::lf);
        } else if (op == "crlf") {
            korvex::setLineEnds(korvex::LineEnds::crlf);
        } else if (op == "result") {
            resultFileName = arg(op);
        } else if (op == "xml") {
            xmlResult = true;
        } else if (op == "reopen") {
            current->reopen();
        } else if (op == "close") {
            current->close();
        } else if (op == "token") {
            showString(current->readToken());
        } else if (op == "long") {
            show(std::to_string(current->readLong()));
        } else if (op == "int") {
            show(std::to_string(current->readInt()));
        } else if (op == "double") {
            show(numberText(current->readDouble()));
        } else if (op == "long-range") {
            long long low = std::atoll(arg(op).c_str());
            long long high = std::atoll(arg(op).c_str());
            show(std::to_string(current->readLong(low, high, arg(op))));
        } else if (op == "int-range") {
            int low = std::atoi(arg(op).c_str());
            int high = std::atoi(arg(op).c_str());
            show(std::to_string(current->readInt(low, high, arg(op))));
        } else if (op == "double-range") {
            double low = std::atof(arg(op).c_str());
            double high = std::atof(arg(op).c_str());
            show(numberText(current->readDouble(low, high, arg(op))));
        } else if (op == "real") {
            double low = std::atof(arg(op).c_str());
            double high = std::atof(arg(op).c_str());
            int minDecimals = std::atoi(arg(op).c_str());
            int maxDecimals = std::atoi(arg(op).c_str());
            show(numberText(current->readReal(low, high, minDecimals, maxDecimals, arg(op))));
        } else if (op == "record") {
            long long value = std::atoll(arg(op).c_str());
            long long low = std::atoll(arg(op).c_str());
            long long high = std::atoll(arg(op).c_str());
            korvex::recordValue(arg(op), value, low, high);
        } else if (op == "record-real") {
            double value = std::atof(arg(op).c_str());
            double low = std::atof(arg(op).c_str());
            double high = std::atof(arg(op).c_str());
            korvex::recordValue(arg(op), value, low, high);
        } else if (op == "recording") {
            showBool(korvex::recordingBounds());
        } else if (op == "ints" || op == "longs") {
            int count = std::atoi(arg(op).c_str());
            long long low = std::atoll(arg(op).c_str());
            long long high = std::atoll(arg(op).c_str());
            std::string name = arg(op);
            std::string shown;
            if (op == "ints") {
                for (int value : current->readInts(count, int(low), int(high), name))
                    shown += " " + std::to_string(value);
            } else {
                for (long long value : current->readLongs(count, low, high, name))
                    shown += " " + std::to_string(value);
            }
            showString(shown);
        } else if (op == "line-pattern") {
            showString(current->readLine(arg(op)));
        } else if (op == "token-pattern") {
            showString(current->readToken(arg(op)));
        } else if (op == "char") {
            showByte(current->readChar(arg(op)[0]));
        } else if (op == "space") {
            current->readSpace();
            show("space");
        } else if (op == "eoln") {
            current->readEoln();
            show("eoln");
        } else if (op == "eof") {
            current->readEof();
            show("eof");
        } else if (op == "line") {
            showString(current->readLine());
        } else if (op == "next") {
            current->nextLine();
            show("next");
        } else if (op == "ateof") {
            showBool(current->atEof());
        } else if (op == "ateoln") {
            showBool(current->atEoln());
        } else if (op == "eofblanks") {
            showBool(current->eofAfterBlanks());
        } else if (op == "eolnspaces") {
            showBool(current->eolnAfterSpaces());
        } else if (op == "peek") {
            showByte(current->peekChar());
        } else if (op == "get") {
            showByte(current->getChar());
        } else if (op == "skip") {
            current->skipChar();
            show("skip");
        } else if (op == "unget") {
            current->ungetChar(char(std::atoi(arg(op).c_str())));
            show("unget");
        } else if (op == "blanks") {
            current->skipBlanks();
            show("blanks");
        } else if (op == "stoll") {
            show(std::to_string(stringToLongLong(*current, arg(op))));
        } else if (op == "stod") {
            show(numberText(stringToDouble(*current, arg(op))));
        } else if (op == "rest") {
            std::string rest;
            for (char c = current->getChar(); c != korvex_internal::kEndByte;
                 c = current->getChar())
                rest += c;
            showString(rest);
        } else if (op == "quit") {
            Outcome outcome = outcomeOf(arg(op));
            current->quit(outcome, arg(op));
        } else if (op == "freequit") {
            Outcome outcome = outcomeOf(arg(op));
            quit(outcome, arg(op).c_str());
        } else if (op == "quitf") {
            Outcome outcome = outcomeOf(arg(op));
            std::string format = arg(op);
            int value = std::atoi(arg(op).c_str());
            quitf(outcome, format.c_str(), value);
        } else if (op == "stream-quitf") {
            Outcome outcome = outcomeOf(arg(op));
            std::string format = arg(op);
            int value = std::atoi(arg(op).c_str());
            current->quitf(outcome, format.c_str(), value);
        } else if (op == "quitf-long") {
            Outcome outcome = outcomeOf(arg(op));
            std::string text(std::strtoul(arg(op).c_str(), nullptr, 10), 'x');
            quitf(outcome, "%s", text.c_str());
        } else if (op == "failwith") {
            failWith(arg(op));
        } else {
            usage(op);
        }
    }
    return 0;
}
