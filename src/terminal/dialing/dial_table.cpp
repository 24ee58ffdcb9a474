/*
 * Searches, untags and shifts the numbered entries; the loops end at dialLimit, which keeps the
 * scratch entry out of them.
 */
#include "terminal/dialing/dial_table.h"

namespace dorv {

int DialTable::firstEmptyOrLast() const {
  for (int n = 1; n <= dialLimit; ++n)
    if (isEmptyEntry(entry(n))) return n;
  return dialLimit;
}

bool DialTable::anyTagged() const {
  for (int n = 1; n <= dialLimit; ++n)
    if (entry(n).tagged != 0) return true;
  return false;
}

void DialTable::untagAll() {
  for (int n = 1; n <= dialLimit; ++n) entry(n).tagged = 0;
}

void DialTable::removeEntry(int number) {
  // Ascending order copies each entry before it is overwritten.
  for (int k = number; k < dialLimit; ++k) entry(k) = entry(k + 1);
  clearEntryStrings(entry(dialLimit));
}

}  // namespace dorv
