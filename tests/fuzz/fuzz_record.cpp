// Save records: any bytes decode to a record or an error, and whatever decodes encodes back to
// bytes that decode to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/data/record_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  RecordValue record;
  std::uint16_t version = 0;
  std::string error;
  if (!DecodeRecord(bytes, record, version, error)) return 0;
  std::vector<std::uint8_t> again;
  if (!EncodeRecord(record, version, again, error)) std::abort();
  RecordValue back;
  std::uint16_t backVersion = 0;
  if (!DecodeRecord(again, back, backVersion, error) || !(back == record) || backVersion != version) std::abort();
  return 0;
}
