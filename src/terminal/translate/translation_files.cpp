/*
 * Moves translation tables between memory and raw 256-byte files. Loading fills a buffer
 * completely before the table is touched, and saving goes through a replacement file that is
 * committed last, so neither leaves a half-copied table behind.
 */
#include "terminal/translate/translation_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pc/file_names.h"
#include "platform/pc/file_replacement.h"

namespace dorv {

namespace {

using TableBytes = std::array<uint8_t, translationEntries>;

// True when the file's first 256 bytes were read.
bool readTableFile(const std::string& directory, std::string_view name, TableBytes& bytes) {
  const auto path = findFileNoCase(directory, name);
  if (!path) return false;
  // O_NONBLOCK: a pipe or device given this name must not hang start-up.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::size_t got = 0;
  // A read may return fewer bytes than asked, so the loop collects them. An interrupted call is
  // tried again; end of file or another error stops it, and the count then decides.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(fd);
  return got == bytes.size();
}

void loadTable(const std::string& directory, std::string_view name, TranslationTable& table) {
  TableBytes bytes{};
  if (readTableFile(directory, name, bytes)) table.setEntries(bytes);
}

}  // namespace

// The identity is set before loading because loadTable leaves its table alone when the file cannot
// be used.
void loadTranslationTables(const std::string& directory, TranslationTable& incoming, TranslationTable& outgoing) {
  incoming.makeIdentity();
  outgoing.makeIdentity();
  loadTable(directory, incomingTableFile, incoming);
  loadTable(directory, outgoingTableFile, outgoing);
}

std::string_view translationFileName(std::string_view name) {
  return name == incomingTableName ? incomingTableFile : outgoingTableFile;
}

TableSaveResult saveTranslationTable(const std::string& directory, std::string_view name,
                                     const TranslationTable& table) {
  FileReplacement file(existingOrNewFile(directory, translationFileName(name)));
  if (file.open() != 0) return TableSaveResult::cannotCreate;
  const TableBytes bytes = table.entries();
  // The order matters: commit is reached after write and finish have both succeeded, so incomplete
  // bytes never take the old file's place.
  if (file.write(std::span<const uint8_t>(bytes)) != 0 || file.finish() != 0 || file.commit() != 0)
    return TableSaveResult::cannotWrite;
  return TableSaveResult::saved;
}

}  // namespace dorv
