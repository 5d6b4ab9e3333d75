// Finding the conversation header on a page shaped like today's QQ's: by the
// system's search in a round trip or two where it searches, by a walk where
// it refuses, never by a class that only shares the header's prefix; a page
// not built yet read again; a tree too large, too deep or too slow unread.
#include "desktop/page_search.h"

#include <gtest/gtest.h>

#include "tests/unit/shaped_page.h"

namespace {

using desktop::PageRead;
using page_search::HasClass;
using page_search::ReadPage;
using shaped_page::System;

constexpr double kRefreshBudget = 1.5;

TEST(HasClass, IsOneOfTheSpaceSeparatedClasses) {
    const struct {
        const wchar_t* classes;
        bool header;
    } cases[] = {
        {L"chat-header__contact-name", true},
        {L"chat-header__contact-name text-ellipsis", true},
        {L"text-ellipsis chat-header__contact-name", true},
        {L"a  chat-header__contact-name", true},
        {L"chat-header__contact-name-wrap", false},
        {L"chat-header panel-header", false},
        {L"chat-header", false},
        {L"xchat-header__contact-name", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasClass(c.classes, L"chat-header__contact-name"), c.header) << c.classes;
}

struct Shape {
    const char* name;
    System system;
    bool group;
    const wchar_t* headerClasses;
    const wchar_t* listed;  // the name read
    bool searched;          // found by the system's search, not walked to
};

void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class RealShapedPage : public testing::TestWithParam<Shape> {};

TEST_P(RealShapedPage, NamesItsConversation) {
    const Shape& c = GetParam();
    shaped_page::Tree tree;
    tree.system = c.system;
    shaped_page::MainWindow(tree, L"卖家小王", c.group, c.headerClasses);

    const page_search::Finding f = ReadPage(tree, tree.Root(), kRefreshBudget);

    EXPECT_EQ(f.page.read, PageRead::kNamed);
    EXPECT_EQ(f.page.name, c.listed);
    EXPECT_EQ(f.searched, c.searched);
    EXPECT_FALSE(f.thinFirst);
    EXPECT_EQ(tree.pauses, 0);
    ASSERT_TRUE(f.header);
    EXPECT_EQ(tree.elements[shaped_page::Tree::IndexOf(f.header)].controlType, 50000)
        << "the Button";
    EXPECT_EQ(tree.held, 1) << "every element but the header kept is given back";
    if (c.searched) {
        EXPECT_LE(tree.roundTrips, 2) << "one search, with the name in its cache";
    } else {
        // The walk passes the contact list by: of the page's 300 elements
        // before the header it visits fewer than 40, each costing at most a
        // class read and two steps where the cache is ignored.
        EXPECT_LE(tree.roundTrips, 3 * 40 + 5);
    }
}

constexpr wchar_t kClass[] = L"chat-header__contact-name";
constexpr wchar_t kTwoClasses[] = L"chat-header__contact-name text-ellipsis";

INSTANTIATE_TEST_SUITE_P(
    Systems, RealShapedPage,
    testing::Values(
        Shape{"SearchedWhereTheSystemSearches", System::kSearches, false, kClass, L"卖家小王",
              true},
        Shape{"WalkedWhereTheSearchIsRefused", System::kWalksOnly, false, kClass, L"卖家小王",
              false},
        Shape{"TwoClassesSearchedByPart", System::kSearches, false, kTwoClasses, L"卖家小王", true},
        Shape{"TwoClassesWalked", System::kWalksOnly, false, kTwoClasses, L"卖家小王", false},
        Shape{"TwoClassesWalkedWherePartsCannotBeSearched", System::kExactOnly, false, kTwoClasses,
              L"卖家小王", false},
        Shape{"AGroupWithItsCountSearched", System::kSearches, true, kClass, L"卖家小王(9)", true},
        Shape{"AGroupWithItsCountWalked", System::kWalksOnly, true, kClass, L"卖家小王(9)", false}),
    [](const testing::TestParamInfo<Shape>& p) { return p.param.name; });

// A second element with the header's class later in the page (a card in
// the message list): the first in document order names the chat, and the
// other goes back.
TEST(RealShapedPage, TheFirstOfTwoHeadersNamesTheChat) {
    for (System system : {System::kSearches, System::kExactOnly, System::kWalksOnly}) {
        for (const wchar_t* classes : {kClass, kTwoClasses}) {
            SCOPED_TRACE(testing::Message() << int(system) << " " << classes);
            shaped_page::Tree tree;
            tree.system = system;
            shaped_page::MainWindow(tree, L"卖家小王", false, classes);
            tree.Add(0, classes, L"群成员小张");
            const page_search::Finding f = ReadPage(tree, tree.Root(), kRefreshBudget);
            EXPECT_EQ(f.page.read, PageRead::kNamed);
            EXPECT_EQ(f.page.name, L"卖家小王");
            EXPECT_EQ(tree.held, 1);
        }
    }
}

// A walk where the search is refused costs a round trip or more an element:
// the figure a search saves.
TEST(RealShapedPage, TheWalkCostsWhatTheSearchSaves) {
    shaped_page::Tree searched, walked;
    walked.system = System::kWalksOnly;
    shaped_page::MainWindow(searched, L"卖家小王");
    shaped_page::MainWindow(walked, L"卖家小王");
    ReadPage(searched, searched.Root(), kRefreshBudget);
    ReadPage(walked, walked.Root(), kRefreshBudget);
    EXPECT_EQ(searched.roundTrips, 1);
    EXPECT_GT(walked.roundTrips, 40 * searched.roundTrips);
}

TEST(RealShapedPage, WithoutAConversationShowsNoHeaderAtOnce) {
    for (System system : {System::kSearches, System::kWalksOnly, System::kExactOnly}) {
        shaped_page::Tree tree;
        tree.system = system;
        shaped_page::ContactListOnly(tree);
        const page_search::Finding f = ReadPage(tree, tree.Root(), kRefreshBudget);
        EXPECT_EQ(f.page.read, PageRead::kNoHeader) << int(system);
        EXPECT_FALSE(f.thinFirst);
        EXPECT_EQ(tree.pauses, 0) << "a built page is not read again";
        EXPECT_EQ(tree.held, 0);
        if (system == System::kSearches) {
            EXPECT_LT(tree.roundTrips, 60);
        }
    }
}

// Chromium builds the tree after the first question: a first look finds a
// few elements, a second after a pause the whole page.
TEST(RealShapedPage, AThinFirstTreeIsReadAgain) {
    for (System system : {System::kSearches, System::kWalksOnly}) {
        shaped_page::Tree tree;
        tree.system = system;
        shaped_page::MainWindow(tree, L"卖家小王");
        tree.builtAfterPause = 9;
        const page_search::Finding f = ReadPage(tree, tree.Root(), kRefreshBudget);
        EXPECT_EQ(f.page.read, PageRead::kNamed) << int(system);
        EXPECT_EQ(f.page.name, L"卖家小王");
        EXPECT_TRUE(f.thinFirst);
        EXPECT_EQ(tree.pauses, 1);
    }
}

TEST(RealShapedPage, APageThatStaysThinIsUnreadable) {
    const struct {
        const char* name;
        int elements;
        double budget;
        int pauses;
    } cases[] = {
        {"RootAlone", 1, kRefreshBudget, 1},
        {"AFewElements", 9, kRefreshBudget, 1},
        {"NoTimeToReadAgain", 9, page_search::kThinWaitSeconds / 2, 0},
    };
    for (const auto& c : cases) {
        shaped_page::Tree tree;
        tree.system = System::kWalksOnly;
        shaped_page::ContactListOnly(tree);
        tree.elements.resize(c.elements);
        const page_search::Finding f = ReadPage(tree, tree.Root(), c.budget);
        EXPECT_EQ(f.page.read, PageRead::kUnreadable) << c.name;
        EXPECT_TRUE(f.thinFirst) << c.name;
        EXPECT_EQ(tree.pauses, c.pauses) << c.name;
    }
}

TEST(RealShapedPage, TooLargeTooDeepOrTooSlowIsUnreadable) {
    shaped_page::Tree wide;
    wide.system = System::kWalksOnly;
    shaped_page::Wide(wide, 2500, L"卖家小王");
    EXPECT_EQ(ReadPage(wide, wide.Root(), 1e6).page.read, PageRead::kUnreadable);
    EXPECT_LE(wide.roundTrips, 3 * page_search::kMaxNodes + 5);
    EXPECT_EQ(wide.held, 0);

    shaped_page::Tree deep;
    deep.system = System::kWalksOnly;
    deep.Add(-1, L"", L"QQ");
    deep.Add(0, L"two-col-layout__main");
    for (int level = 1; level <= page_search::kMaxDepth + 2; ++level) deep.Add(level, L"nest");
    deep.Add(page_search::kMaxDepth + 3, kClass, L"卖家小王");
    EXPECT_EQ(ReadPage(deep, deep.Root(), 1e6).page.read, PageRead::kUnreadable);
    EXPECT_EQ(deep.held, 0);

    // Wine's steps of about 60 ms: the page cannot be walked by the deadline.
    shaped_page::Tree slow;
    slow.system = System::kWalksOnly;
    slow.secondsPerTrip = 0.06;
    shaped_page::MainWindow(slow, L"卖家小王");
    const double start = slow.Now();
    EXPECT_EQ(ReadPage(slow, slow.Root(), kRefreshBudget).page.read, PageRead::kUnreadable);
    EXPECT_LE(slow.Now() - start, kRefreshBudget + 3 * slow.secondsPerTrip);
    EXPECT_EQ(slow.held, 0);
}

// Before each key: the header kept from the full read, its Name asked once.
TEST(RealShapedPage, TheKeptHeaderIsReadInOneRoundTrip) {
    shaped_page::Tree tree;
    tree.system = System::kWalksOnly;
    shaped_page::MainWindow(tree, L"卖家小王");
    const page_search::Finding f = ReadPage(tree, tree.Root(), kRefreshBudget);
    ASSERT_TRUE(f.header);
    const int header = shaped_page::Tree::IndexOf(f.header);

    tree.roundTrips = 0;
    desktop::PageName read = page_search::ReadHeader(tree, f.header);
    EXPECT_EQ(read.read, PageRead::kNamed);
    EXPECT_EQ(read.name, L"卖家小王");
    EXPECT_EQ(tree.roundTrips, 1);

    tree.elements[header].name = L"买家老李";
    EXPECT_EQ(page_search::ReadHeader(tree, f.header).name, L"买家老李");
    tree.elements[header].name = L"";
    EXPECT_EQ(page_search::ReadHeader(tree, f.header).read, PageRead::kNoHeader);
    tree.gone.push_back(header);
    EXPECT_EQ(page_search::ReadHeader(tree, f.header).read, PageRead::kUnreadable);
    EXPECT_EQ(page_search::ReadHeader(tree, nullptr).read, PageRead::kUnreadable);
}

}  // namespace
