#include "engine/base/ref.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace eng {
namespace {

struct Thing : Ref {};

// A named pointer lends its object; a temporary would dangle, so only the first converts.
static_assert(std::is_convertible_v<RefPtr<Thing>&, Thing*>);
static_assert(std::is_convertible_v<const RefPtr<Thing>&, Thing*>);
static_assert(!std::is_convertible_v<RefPtr<Thing>&&, Thing*>);
// Taking ownership of a raw pointer is written out.
static_assert(!std::is_convertible_v<Thing*, RefPtr<Thing>>);
static_assert(std::is_constructible_v<RefPtr<Thing>, Thing*>);
// A parameter takes all three: a raw pointer, a named RefPtr, a temporary.
static_assert(std::is_convertible_v<Thing*, Ptr<Thing>>);
static_assert(std::is_convertible_v<RefPtr<Thing>&, Ptr<Thing>>);
static_assert(std::is_convertible_v<RefPtr<Thing>&&, Ptr<Ref>>);

TEST(RefPtrTest, CountsOwnersAndResetsExplicitly) {
    RefPtr<Thing> a(new Thing());
    EXPECT_EQ(a->referenceCount(), 1);
    RefPtr<Thing> b = a;
    EXPECT_EQ(a->referenceCount(), 2);
    Thing* raw = a;
    b.reset();
    EXPECT_FALSE(b);
    EXPECT_TRUE(!b);
    b.reset(raw);
    EXPECT_EQ(raw->referenceCount(), 2);
    RefPtr<Ref> base(std::move(b));
    EXPECT_EQ(raw->referenceCount(), 2);
    EXPECT_EQ(base.get(), raw);
}

}  // namespace
}  // namespace eng
