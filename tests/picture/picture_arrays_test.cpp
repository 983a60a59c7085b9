#include "picture/picture_arrays.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

TEST(PictureArrays, HeadingsNameTheFileHarmlessly) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"logo.png", "logo.png"},
        {"/home/me/art/logo.png", "logo.png"},
        {"odd\nname\x7f.png", "odd?name?.png"},
        {"star*", "star*"},
        {"pics*/", "pics* /"},  // no file name: the path, its comment end broken
    };
    for (const Case& c : cases) EXPECT_EQ(commentSafeName(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace dotmold
