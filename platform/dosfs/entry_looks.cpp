// Why a name is of no use to a run, from what the lookups and the host say of it.
#include "platform/dosfs/entry_looks.h"

#include "platform/core/dos_error.h"
#include "platform/dosfs/entry_facts.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"

namespace {

// Turns what InspectEntry reports of a name into one Trouble, in three ways: for a search, for a
// read and for a create. The tests run in a fixed order and the first that applies is the answer,
// so moving one changes what is told of a name with several obstacles. Found carries the path,
// folder and link owner gathered so far into the answer.
EntryLook Found(Trouble trouble, const EntryFacts& facts, int error = 0) {
  EntryLook look;
  look.trouble = trouble;
  look.error = error;
  look.hostPath = facts.hostPath;
  look.folder = facts.folder;
  look.linkOwner = facts.linkOwner;
  return look;
}

// What an entry that is there is, by its attributes.
Trouble KindOf(int attributes) {
  // The folder bit wins over the system bit; hidden and read-only are left for the callers to
  // judge.
  if (attributes & kAttrDirectory) return Trouble::kFolder;
  if (attributes & kAttrSystem) return Trouble::kSystem;
  return Trouble::kNone;
}

}  // namespace

EntryLook LookForEntry(FileName name) {
  EntryFacts facts;
  if (FileNameTooLong(name)) return Found(Trouble::kNameTooLong, facts);
  const int err = InspectEntry(name, &facts);
  if (err == kDosPathNotFound) return Found(Trouble::kFolderOnTheWay, facts);
  if (err != kDosOk) return Found(Trouble::kLookupFailed, facts, err);
  if (!facts.exists) return Found(facts.link ? Trouble::kDanglingLink : Trouble::kMissing, facts);
  // Hidden comes first: a hidden folder gives kHidden, not kFolder.
  if (facts.attributes & kAttrHidden) return Found(Trouble::kHidden, facts);
  if (facts.attributes & kAttrSystem) return Found(Trouble::kSystem, facts);
  if (facts.attributes & kAttrDirectory) return Found(Trouble::kFolder, facts);
  return Found(Trouble::kFile, facts);
}

EntryLook LookBeforeRead(FileName name) {
  EntryFacts facts;
  // A failed lookup also counts as missing, even for a folder on the way, and its error code is
  // dropped.
  if (InspectEntry(name, &facts) != kDosOk || !facts.exists) return Found(Trouble::kMissing, facts);
  if (const Trouble kind = KindOf(facts.attributes); kind != Trouble::kNone)
    return Found(kind, facts);
  return Found(facts.readable ? Trouble::kNotOpened : Trouble::kNotReadable, facts);
}

EntryLook LookBeforeCreate(FileName name) {
  EntryFacts facts;
  if (FileNameTooLong(name)) return Found(Trouble::kNameTooLong, facts, kDosPathNotFound);
  const int err = InspectEntry(name, &facts);
  if (err == kDosPathNotFound) return Found(Trouble::kFolderOnTheWay, facts, err);
  // A name the run cannot create fails before anything is looked at: as the create fails.
  if ((err == kDosOk && !facts.exists) || (err == kDosFileNotFound && facts.name.empty())) {
    // For "X:\DIR\" the name is empty, so the error becomes the create's 3 in place of the
    // lookup's 2.
    if (int refused = NewFileNameError(facts.name))
      return Found(facts.name.empty() ? Trouble::kNoName : Trouble::kWildcard, facts, refused);
  }
  if (err != kDosOk) return Found(Trouble::kNoName, facts, err);
  // Tested before existence, so a forbidden link that also dangles is told as foreign.
  if (facts.link && !facts.linkPermitted)
    return Found(Trouble::kForeignLink, facts, kDosAccessDenied);
  if (!facts.exists) {
    // The exclusive create finds the link in the way on both tries, and TextCreateFound then ends
    // with 5.
    if (facts.link) return Found(Trouble::kDanglingLink, facts, kDosAccessDenied);
    if (!facts.folderWritable) return Found(Trouble::kFolderLocked, facts, kDosAccessDenied);
    EntryLook look = Found(Trouble::kNone, facts);
    look.willCreate = true;
    return look;
  }
  if (const Trouble kind = KindOf(facts.attributes); kind != Trouble::kNone)
    return Found(kind, facts, kDosAccessDenied);
  // The attribute is tested apart from the access right, since the host lets root write to
  // anything.
  if (facts.attributes & kAttrReadOnly) return Found(Trouble::kReadOnly, facts, kDosAccessDenied);
  if (!facts.writable) return Found(Trouble::kNotWritable, facts, kDosAccessDenied);
  return Found(Trouble::kNone, facts);
}
