// Reading a host program's command line, and saying what went wrong.
#include "hosted/command_line.h"

#include "hosted/output_file.h"
#include "hosted/quoted_path.h"
#include "text/whole_number.h"
#include "version/version.h"

#include <cstdio>

// Turns argv into the caller's variables through a table of options, each holding a function that
// checks and stores its value. A program first declares its flags, numbers, texts, choices and
// operands, then calls Read, which stops at the first fault or standing request. After that it
// calls Answer if requested() is true, or Refuse with the fault if there is one. Faults travel as
// strings, an empty one meaning none, and the variables are held by reference or pointer, so they
// must outlive the reading.
struct CommandLine::StandingRequest {
    const char* name;
    const char* short_name;  // or null
    // What the program writes on standard output.
    std::string (*answer)(const CommandLine& line);
};

namespace {

const CommandLine::StandingRequest kStandingRequests[] = {
    {"--help", "-h", [](const CommandLine& line) { return line.usage(); }},
    {"--version", nullptr, [](const CommandLine&) { return std::string(kPlayfieldVersionLine) + "\n"; }},
};

// A value as a fault shows it: between single quotes, or, where it holds a
// control byte, quoted as every message quotes such a path, so that the
// fault stays one line.
std::string Shown(std::string_view value) {
    // QuotedPath returning the text unchanged means it needed no quoting, and only then are plain
    // single quotes put around it.
    const std::string text(value);
    const std::string quoted = QuotedPath(text);
    return quoted != text ? quoted : "'" + text + "'";
}

std::string NumberFault(const std::string& name, long long low, long long high, std::string_view value) {
    return name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
           Shown(value);
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string usage, Repeats repeats)
    : program_(std::move(program)), usage_(std::move(usage)), repeats_(repeats) {}

void CommandLine::Add(const char* name, bool takes_value, std::function<std::string(std::string_view)> set) {
    options_.push_back({name, takes_value, std::move(set)});
}

void CommandLine::Flag(const char* name, bool& given) {
    Add(name, false, [&given](std::string_view) {
        given = true;
        return std::string();
    });
}

void CommandLine::Number(const char* name, long long low, long long high, std::optional<long long>& value) {
    Add(name, true, [=, &value](std::string_view text) {
        // A negative result is taken as the fault, so a range must not reach below 0.
        const long long number = WholeNumber(std::string(text).c_str(), low, high);
        if (number < 0) return NumberFault(name, low, high, text);
        value = number;
        return std::string();
    });
}

void CommandLine::Number(const char* name, int low, int high, int& value) {
    Add(name, true, [=, &value](std::string_view text) {
        const long long number = WholeNumber(std::string(text).c_str(), low, high);
        if (number < 0) return NumberFault(name, low, high, text);
        // The bounds are ints here, so a number within them fits the cast.
        value = static_cast<int>(number);
        return std::string();
    });
}

void CommandLine::Text(const char* name, const char* what, std::optional<std::string>& value) {
    Add(name, true, [=, &value](std::string_view text) {
        // Reached by "--name=" or by an empty next argument.
        if (text.empty()) return std::string(name) + " needs a " + what;
        value = std::string(text);
        return std::string();
    });
}

void CommandLine::Choice(const char* name, std::vector<std::string> choices, std::optional<std::string>& value) {
    Add(name, true, [=, &value](std::string_view text) {
        std::string alternatives;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (choices[i] == text) {
                value = choices[i];
                return std::string();
            }
            // The list is built while searching, so it is complete only when nothing matched.
            // Choices a, b and c read "a, b or c"; two read "a or b".
            alternatives += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
        }
        return std::string(name) + " is " + alternatives + ", not " + Shown(text);
    });
}

void CommandLine::Operands(std::vector<std::string> names, std::size_t least, std::size_t most,
                           std::vector<std::string>& words) {
    // A non-null words pointer is what makes Read accept operands. Read counts them by the
    // vector's size, so the vector should start empty.
    operands_ = {std::move(names), least, most, &words};
}

std::string CommandLine::Read(int argc, const char* const* argv) {
    // The header has no increment because an option may use up two arguments: next moves on here
    // and again in ReadOption, which takes it by reference.
    for (int next = 1; next < argc;) {
        const std::string_view argument = argv[next++];
        // Compared before the options, but a value already taken by ReadOption never gets here: in
        // "--out --help", with --out taking a value, "--help" is that value.
        for (const StandingRequest& request : kStandingRequests) {
            if (argument == request.name || (request.short_name != nullptr && argument == request.short_name)) {
                request_ = &request;
                return {};
            }
        }
        // Where the program takes no operands, such a word falls through to ReadOption and is
        // refused as unknown.
        const bool operand = argument.empty() || argument[0] != '-' || argument == "-";
        if (operand && operands_.words != nullptr) {
            if (operands_.words->size() == operands_.most) return operands_.OneTooMany(argument);
            // The number of operands read so far is the index of this one, which gives its name in
            // the fault.
            if (argument.empty()) return "an empty " + operands_.NameOf(operands_.words->size());
            operands_.words->emplace_back(argument);
            continue;
        }
        const std::string fault = ReadOption(argument, next, argc, argv);
        if (!fault.empty()) return fault;
    }
    if (operands_.words != nullptr && operands_.words->size() < operands_.least)
        return operands_.NameOf(operands_.words->size()) + " is needed";
    return {};
}

std::string CommandLine::OperandRule::OneTooMany(std::string_view extra) const {
    // With names A and B and least equal to most, the longer form reads "2 operands expected (A
    // B), not also 'x'".
    if (most == 1) return "one " + NameOf(0) + " expected, not also " + Shown(extra);
    std::string expected;
    for (std::size_t i = 0; i < most; ++i) expected += (i == 0 ? "" : " ") + NameOf(i);
    return (least == most ? "" : "at most ") + std::to_string(most) + " operands expected (" + expected +
           "), not also " + Shown(extra);
}

std::string CommandLine::ReadOption(std::string_view argument, int& next, int argc, const char* const* argv) {
    // Only the first '=' splits, so "--out=a=b" gives the value "a=b". Without one, find returns
    // npos and substr keeps the whole argument as the name.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    for (Option& option : options_) {
        if (name != option.name) continue;
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (!option.takes_value) return option.name + " takes no value";
            value = argument.substr(equals + 1);
        } else if (option.takes_value) {
            if (next == argc) return option.name + " needs a value";
            value = argv[next++];
        }
        // Under last_stands the setter simply runs again and overwrites the earlier value.
        if (option.given && repeats_ == Repeats::refused) return option.name + " given twice";
        option.given = true;
        return option.set(value);
    }
    return "unknown argument " + Shown(argument);
}

// Call only when requested() is true, since request_ is null otherwise.
int CommandLine::Answer() const {
    const std::string answer = request_->answer(*this);
    OutputFile standard_output = OutputFile::StandardOutput();
    const std::string error = WriteWholeFile(standard_output, answer.data(), answer.size());
    if (error.empty()) return 0;
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), error.c_str());
    return 1;
}

int CommandLine::Refuse(const std::string& fault) const {
    std::fprintf(stderr, "%s: %s\n%s: '%s --help' shows the usage\n", program_.c_str(), fault.c_str(),
                 program_.c_str(), program_.c_str());
    return 2;
}
