/*
 * Reads the status words through the link, then takes the stored copy.
 */
#include "tool/terminal/status_words_model.h"

namespace tev::terminal {

bool StatusWordsModel::readWords() {
  (void)link_.readStatusWords();
  if (closing_()) return false;
  takeStored();
  return true;
}

}  // namespace tev::terminal
