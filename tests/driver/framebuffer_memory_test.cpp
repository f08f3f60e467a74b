// The size rule every device program applies before mapping: what a
// regular file and a character device hold, and that too little is refused
// with a line giving both sizes while an unknown size is left to the
// mapping; and how fstat's answer names the node. (A block device never
// comes to the size rule: the start-up refuses it.)
#include "driver/framebuffer_memory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using Kind = FramebufferNode::Kind;

struct SizeCase {
    const char* why;
    FramebufferNode node;
    const char* complaint;  // empty: a frame fits, or the size is unknown
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.why; }

class FramebufferSize : public testing::TestWithParam<SizeCase> {};

TEST_P(FramebufferSize, RefusesTooLittleMemoryInOneLine) {
    MessageLine complaint;
    const bool holds = FramebufferHoldsAFrame(GetParam().node, complaint);
    EXPECT_EQ(complaint.text(), std::string(GetParam().complaint));
    EXPECT_EQ(holds, complaint.length() == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramebufferSize,
    testing::Values(
        SizeCase{"an empty file", {Kind::regular_file, 0}, "the file holds 0 bytes; one frame needs 153600"},
        SizeCase{"a file one byte short", {Kind::regular_file, 153599}, "the file holds 153599 bytes; one frame needs 153600"},
        SizeCase{"a file of one frame", {Kind::regular_file, 153600}, ""},
        SizeCase{"a file beyond four gigabytes", {Kind::regular_file, 1ull << 33}, ""},
        SizeCase{"a device with too little memory", {Kind::character_device, 0, true, 1000},
                 "the device has memory for 1000 bytes; one frame needs 153600"},
        SizeCase{"a device with two frames of memory", {Kind::character_device, 0, true, 307200}, ""},
        SizeCase{"a device that does not answer the query", {Kind::character_device, 0, false, 0}, ""},
        SizeCase{"something else", {Kind::other, 0}, ""}));

// Each kind takes only its own facts: a file its length, a character
// device the memory of the query it answered.
TEST(FramebufferNodeOf, TakesTheFactsOfItsKind) {
    struct Case {
        unsigned mode;
        Kind kind;
        unsigned long long length;
        unsigned memory_length;
    };
    for (const Case& c : {Case{S_IFREG | 0644, Kind::regular_file, 1000, 0},
                          Case{S_IFBLK | 0660, Kind::block_device, 0, 0},
                          Case{S_IFCHR | 0660, Kind::character_device, 0, 307200},
                          Case{S_IFDIR | 0755, Kind::other, 0, 0}, Case{S_IFIFO | 0600, Kind::other, 0, 0},
                          Case{S_IFSOCK | 0600, Kind::other, 0, 0}}) {
        const FramebufferNode node = FramebufferNodeOf(c.mode, 1000, true, 307200);
        EXPECT_EQ(node.kind, c.kind) << std::oct << c.mode;
        EXPECT_EQ(node.length, c.length) << std::oct << c.mode;
        EXPECT_EQ(node.memory_length, c.memory_length) << std::oct << c.mode;
        EXPECT_EQ(node.answered_fixed_query, c.kind == Kind::character_device) << std::oct << c.mode;
    }
}

}  // namespace
