#pragma once
// The byte form of one stored record (little-endian throughout):
//
//   offset size
//        0    4  magic "UNPK"
//        4    2  format version: the layout of these bytes (kRecordFormatVersion)
//        6    2  record version: the generation of the record's fields (see save_records.h)
//        8    4  payload length in bytes
//       12    4  CRC-32 (IEEE 802.3) of bytes 0..11 followed by the payload
//       16    -  payload: one value of tag Record
//
// A value is written without its tag where the tag is already known (array items, the
// payload); a field is its name, its tag byte and its value:
//
//   Bool     1 byte, 0 or 1          String  u32 length, UTF-8 bytes
//   Int32    4 bytes                 Array   u8 item tag, u32 count, the items
//   Float32  4 bytes (IEEE 754)      Record  string type name, u16 field count, the fields
//   field    u16 name length, name bytes, u8 tag, value
//
// Decoding takes bytes from outside (a file) and never trusts them: every length is checked
// against RecordLimits and against the bytes left, unknown tags and trailing bytes are errors,
// and a failure is an error message, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/record_value.h"

/// The byte layout this code reads and writes. A file of any other format version is unusable.
inline constexpr std::uint16_t kRecordFormatVersion = 1;
/// Size of the fixed header before the payload.
inline constexpr std::size_t kRecordHeaderBytes = 16;

/// Bounds on what a decoder accepts (and an encoder writes).
struct RecordLimits {
  std::size_t maxFileBytes = 256u * 1024u;  ///< a whole file; a real save is about 1 KiB
  std::size_t maxStringBytes = 1024;        ///< one string, field names included
  std::size_t maxArrayItems = 4096;         ///< one array
  std::size_t maxFields = 64;               ///< fields of one record
  int maxDepth = 4;                         ///< records and arrays inside each other
};

/// CRC-32 (IEEE 802.3, reflected, as zlib computes it); pass the previous result to continue.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

/// Encodes a record (tag Record) with its record version. False, with a reason, when the record
/// breaks the limits (the caller keeps it within them).
bool EncodeRecord(const RecordValue& record, std::uint16_t recordVersion, std::vector<std::uint8_t>& out,
                  std::string& error, const RecordLimits& limits = {});

/// Decodes one file's bytes. False, with a reason ("truncated", "bad checksum", "format
/// version 2 is not 1", ...), for anything but one whole, intact record.
bool DecodeRecord(const std::vector<std::uint8_t>& bytes, RecordValue& record, std::uint16_t& recordVersion,
                  std::string& error, const RecordLimits& limits = {});
