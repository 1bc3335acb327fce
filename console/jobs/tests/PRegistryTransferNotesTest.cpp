// The transfer notes in the machine-wide store: one per controller, found by a later console (another object on
// the same store), and gone only for the controller whose note is dropped.

#include "PRegistryTransferNotes.h"

#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

TEST(RegistryTransferNotes, ANoteIsFoundByALaterConsoleUntilItsControllerDropsIt)
{
    TempRegistryHome home;
    const std::string mill = "Kelvane00";
    const std::string lathe = "Dreh\xE9 7";   // the link configuration's names come in Windows-1252
    EXPECT_FALSE(PRegistryTransferNotes().Find(mill));
    PRegistryTransferNotes().Drop(mill);   // nothing noted yet: nothing to do

    PRegistryTransferNotes first;
    first.Keep(mill, "Deta\xC5\x82 1.plt");
    first.Keep(lathe, "WELLE.NGM");
    first.Keep(mill, "Korpus 2.plt");   // a later job of the same controller replaces the note

    PRegistryTransferNotes later;
    EXPECT_EQ(later.Find(mill), std::optional<std::string>("Korpus 2.plt"));
    EXPECT_EQ(later.Find(lathe), std::optional<std::string>("WELLE.NGM"));
    EXPECT_FALSE(later.Find("Dreh\xC3\xA9 7")) << "a name is not its UTF-8 look-alike";

    later.Drop(mill);
    EXPECT_FALSE(first.Find(mill));
    EXPECT_EQ(first.Find(lathe), std::optional<std::string>("WELLE.NGM"));
}

}  // namespace
}  // namespace ZEL
