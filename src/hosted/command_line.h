// The one way every host program reads its command line.
//
// An option with a value is spelt `--name VALUE` or `--name=VALUE` (the
// next argument is the value, whatever it holds); a flag is `--name` alone
// and takes no value; a word that does not begin with '-' (or is "-") is
// an operand, where the program takes operands (one past the most it
// takes is a fault that says how many it takes); any other word is a
// fault. A number is decimal digits alone, within the option's range: no
// sign, no space, no point, so "-0" and "+1" are refused. An option given
// twice is a fault, or, where the program says so, its last value stands.
//
// The standing requests (`--help`, or `-h`, the usage; `--version`, the
// version line of version/version.h) are every program's: the reading ends
// where one stands, and the program answers it, on standard output,
// instead of doing its work. Each is one entry of a table in
// command_line.cpp.
//
// A fault is one line in the same words for every program, followed by
// one line pointing to --help; the usage itself is for --help alone.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandLine {
public:
    // Whether an option given twice is a fault or its last value stands.
    enum class Repeats { refused, last_stands };

    // `usage` is what --help answers, ending in a newline.
    CommandLine(std::string program, std::string usage, Repeats repeats = Repeats::refused);

    void Flag(const char* name, bool& given);
    void Number(const char* name, long long low, long long high, std::optional<long long>& value);
    void Number(const char* name, int low, int high, int& value);
    // `what` names the value in the fault of an empty one: "--out needs a path".
    void Text(const char* name, const char* what, std::optional<std::string>& value);
    // A value that must be one of `choices`.
    void Choice(const char* name, std::vector<std::string> choices, std::optional<std::string>& value);
    // The operands, in order: from `least` to `most` of them, none empty.
    // `names` names them in faults ("OUTPUT.png is needed"), the last name
    // standing for every operand past it.
    void Operands(std::vector<std::string> names, std::size_t least, std::size_t most,
                  std::vector<std::string>& words);

    // Reads argv[1..] into the options, left to right, up to the first
    // fault or standing request. Returns the fault, or an empty string.
    std::string Read(int argc, const char* const* argv);

    // Whether the reading ended at a standing request.
    bool requested() const { return request_ != nullptr; }
    const std::string& program() const { return program_; }
    const std::string& usage() const { return usage_; }

    // Writes the answer to the standing request on standard output.
    // Returns the exit status: 0, or 1 with one line on standard error
    // when it cannot be written.
    int Answer() const;
    // Says a fault of the command line, found by Read or by the program
    // afterwards, on standard error. Returns the exit status, 2.
    int Refuse(const std::string& fault) const;

    struct StandingRequest;

private:
    struct Option {
        std::string name;
        bool takes_value;
        // Sets the option from its value; returns the fault, or an empty string.
        std::function<std::string(std::string_view value)> set;
        bool given = false;
    };

    void Add(const char* name, bool takes_value, std::function<std::string(std::string_view)> set);
    std::string ReadOption(std::string_view argument, int& next, int argc, const char* const* argv);

    std::string program_;
    std::string usage_;
    Repeats repeats_;
    std::vector<Option> options_;
    struct OperandRule {
        std::vector<std::string> names;
        std::size_t least = 0, most = 0;
        std::vector<std::string>* words = nullptr;
        const std::string& NameOf(std::size_t index) const { return names[std::min(index, names.size() - 1)]; }
        // The fault of an operand past the most.
        std::string OneTooMany(std::string_view extra) const;
    } operands_;
    const StandingRequest* request_ = nullptr;
};
