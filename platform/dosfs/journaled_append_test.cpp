// A journaled append of any header: the header on a new file, a file that starts otherwise
// refused as it stands, and readers kept to the length a whole journal names.
#include "platform/dosfs/journaled_append.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/dos_error.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

TEST(JournaledAppend, HeaderFirstOtherFilesRefusedReadersStopAtAWholeJournal) {
  TempFolder tmp("journal");
  // Made before the folder's first lookup, which the file layer keeps listed.
  WriteFile(tmp / "other.csv", "x,y\n");
  WholeAppend how;
  ASSERT_EQ(JournaledAppend(tmp / "log.csv", "a,b", "1,2\n", 0, &how), kDosOk);
  EXPECT_FALSE(how.withoutJournal);
  EXPECT_EQ(ReadFile(tmp / "log.csv"), "a,b\n1,2\n");
  ASSERT_EQ(JournaledAppend(tmp / "LOG.CSV", "a,b", "3,4\n", 0), kDosOk);  // found case-blind
  EXPECT_EQ(ReadFile(tmp / "log.csv"), "a,b\n1,2\n3,4\n");
  EXPECT_EQ(JournaledAppend(tmp / "other.csv", "a,b", "5,6\n", 0), kDosAccessDenied);
  EXPECT_EQ(ReadFile(tmp / "other.csv"), "x,y\n");
  std::string first;
  EXPECT_EQ(LookAtFileStart(tmp / "log.csv", "a,b", &first), FileStart::kHeader);
  EXPECT_EQ(LookAtFileStart(tmp / "other.csv", "a,b", &first), FileStart::kOther);
  EXPECT_EQ(first, "x,y");
  // An append under way: its journal is whole, and the reader goes no further than before it.
  const std::string before = ReadFile(tmp / "log.csv");
  WriteFile(tmp / "log.csv", before + "7,");
  WriteFile(tmp / "log.csv" + kJournalSuffix,
            JournalBytes(static_cast<int64_t>(before.size()), "7,8\n"));
  BlockSource source;
  ASSERT_EQ(OpenJournaledToRead(tmp / "log.csv", 0, &source), kDosOk);
  EXPECT_EQ(source.size, static_cast<int64_t>(before.size()));
  CloseBlockSource(&source);
  // The next append completes it first.
  ASSERT_EQ(JournaledAppend(tmp / "log.csv", "a,b", "9,0\n", 0, &how), kDosOk);
  EXPECT_TRUE(how.recovered);
  EXPECT_EQ(ReadFile(tmp / "log.csv"), before + "7,8\n9,0\n");
}

}  // namespace
