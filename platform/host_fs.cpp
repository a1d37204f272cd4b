/*
 * Drains the directory stream into a list, copying each name out of its view; when a read fails,
 * names gathered before it stay.
 */
#include "platform/host_fs.h"

#include "platform/dos_error.h"

int HostListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  HostDirStream* dir = nullptr;
  if (int err = HostDirOpen(folder, &dir)) return err;
  std::string_view name;
  HostKind kind;
  int err = kDosOk;
  for (bool more = true; !err;) {
    err = HostDirNext(dir, &name, &kind, &more);
    if (!more) break;
    names->emplace_back(name);
  }
  HostDirClose(dir);
  return err;
}
