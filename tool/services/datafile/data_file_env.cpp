/*
 * Turns the system's local time into calendar numbers.
 */
#include "tool/services/datafile/data_file_env.h"

#include <ctime>

namespace tev::datafile {

LocalDateTime SystemClock::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

}  // namespace tev::datafile
