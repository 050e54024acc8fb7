// Which waiting changes land: what this process removed itself, in an earlier
// write while they waited, is no other program's deletion.
#include "platform/store/pending.h"

#include <gtest/gtest.h>

using namespace vx::store::detail;

namespace {

TEST(PendingChanges, OwnEarlierRemovalsAreNoDeletionByAnotherProgram)
{
    // Made while [A] was stored; and a new section made while the store held others.
    const Change setA{Change::Set, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"), true, true};
    const Change setC{Change::Set, QStringLiteral("C"), QStringLiteral("n"), QStringLiteral("1"), false, true};
    const OwnRemovals removedA{{QStringLiteral("a")}, false};
    const OwnRemovals emptied{{QStringLiteral("A"), QStringLiteral("B")}, true};
    struct Row {
        const char *what;
        QByteArray found;
        OwnRemovals own;
        QByteArray after;
    };
    const Row rows[] = {
        {"section removed by us", "[B]\nb=1\n", removedA, "[B]\nb=1\n\n[A]\nk=2\n\n[C]\nn=1\n"},
        {"section removed by another program", "[B]\nb=1\n", {}, "[B]\nb=1\n\n[C]\nn=1\n"},
        {"store emptied by us", "", emptied, "[A]\nk=2\n\n[C]\nn=1\n"},
        {"store emptied by another program", "", {}, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const Doc found = Doc::parse(r.found);
        Doc doc = found;
        applyChanges(doc, {setA, setC}, found, r.own);
        EXPECT_EQ(doc.bytes(), r.after);
    }
}

} // namespace
