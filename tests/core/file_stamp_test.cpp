#include "files/file_stamp.h"

#include <gtest/gtest.h>

namespace {

// A stamp goes into a recovery copy's info as one line and must read back exactly; any other
// text is refused, so that a damaged line never passes for a stamp.
TEST(FileStampText, ReadsBackExactlyAndRefusesAnythingElse)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = 66306;
    stamp.inode = 18446744073709551615u;
    stamp.size = 65536;
    stamp.modifiedSeconds = 1767139200;
    stamp.modifiedNanoseconds = 123456789;
    FileStamp read;
    ASSERT_TRUE(StampFromText(StampText(stamp), &read));
    EXPECT_TRUE(read == stamp);
    EXPECT_EQ(read.inode, stamp.inode);
    EXPECT_EQ(read.modifiedNanoseconds, 123456789);

    ASSERT_TRUE(StampFromText("", &read));
    EXPECT_FALSE(read.exists) << "no text, no file";
    EXPECT_EQ(StampText(FileStamp()), "");

    for (const char* text : {"1 2 3 4", "1 2 3 4 5 6", "1 2 3 4 x", "1 2 3 4 5 ", "-1 2 3 4 5",
                             "1 2 3 4 1000000000", "a", " "}) {
        FileStamp untouched = stamp;
        EXPECT_FALSE(StampFromText(text, &untouched)) << '"' << text << '"';
        EXPECT_TRUE(untouched == stamp) << text;
    }
}

}  // namespace
