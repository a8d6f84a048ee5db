/*
 * Turns a tree of record values into one checksummed block of bytes and back. EncodeRecord writes
 * a header with zeros for length and checksum, lets Writer walk the tree, then patches both in.
 * DecodeRecord checks size, magic, format, length and checksum before Reader rebuilds the tree.
 * Writer and Reader mirror each other case by case, so a layout change in one needs the same
 * change in the other.
 */
#include "game/data/record_codec.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint8_t kMagic[4] = {'U', 'N', 'P', 'K'};

// Built on the first call and shared afterwards. Each entry is the effect of eight single-bit
// steps on one byte: 128 shifts down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// A tag byte from a file must pass this before it is cast to RecordTag; a new tag numbered outside
// 1 to 6 would be refused on reading until the range is widened.
bool KnownTag(std::uint8_t tag) { return tag >= 1 && tag <= 6; }

// Appends to the caller's vector and keeps references to it and to the limits, so both must
// outlive the writer. A failure leaves the bytes written so far in place, which is why
// EncodeRecord clears the vector.
class Writer {
 public:
  Writer(std::vector<std::uint8_t>& out, const RecordLimits& limits) : out_(out), limits_(limits) {}

  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) {
    // Shifting sends the low byte first whatever the host's byte order: 0x0102 becomes 02 01.
    for (int k = 0; k < 2; ++k) out_.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  void U32(std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out_.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  bool Text(const std::string& s, bool shortLength) {
    // The check precedes the narrowing casts below. A short length is exact only while
    // maxStringBytes is at most 65535; the default is 1024.
    if (s.size() > limits_.maxStringBytes) return Fail("a string of " + std::to_string(s.size()) + " bytes");
    if (shortLength)
      U16(static_cast<std::uint16_t>(s.size()));
    else
      U32(static_cast<std::uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
    return true;
  }

  // A value whose tag the reader already knows.
  bool Value(const RecordValue& v, int depth) {
    switch (v.tag) {
      case RecordTag::Bool:
        U8(v.b ? 1 : 0);
        return true;
      case RecordTag::Int32:
        U32(static_cast<std::uint32_t>(v.i));
        return true;
      case RecordTag::Float32: {
        std::uint32_t bits = 0;
        // Copying the bits keeps the float exact, NaN patterns included, where a numeric cast
        // would round it.
        std::memcpy(&bits, &v.f, sizeof bits);
        U32(bits);
        return true;
      }
      case RecordTag::String:
        return Text(v.s, false);
      case RecordTag::Array: {
        // The payload record is at depth 0 and each level adds one, so with the default maxDepth
        // of 4 containers pass at depths 0 to 3 and fail at 4. Scalars are not checked, since they
        // do not recurse.
        if (depth >= limits_.maxDepth) return Fail("arrays and records nested too deep");
        if (v.items.size() > limits_.maxArrayItems)
          return Fail("an array of " + std::to_string(v.items.size()) + " items");
        U8(static_cast<std::uint8_t>(v.itemTag));
        U32(static_cast<std::uint32_t>(v.items.size()));
        for (const RecordValue& item : v.items) {
          // Items are stored without tags, so one of another type would be read back as the wrong
          // kind and shift everything after it.
          if (item.tag != v.itemTag) return Fail("an array item of another type");
          if (!Value(item, depth + 1)) return false;
        }
        return true;
      }
      case RecordTag::Record: {
        if (depth >= limits_.maxDepth) return Fail("arrays and records nested too deep");
        if (v.fields.size() > limits_.maxFields)
          return Fail("a record of " + std::to_string(v.fields.size()) + " fields");
        if (!Text(v.typeName, false)) return false;
        U16(static_cast<std::uint16_t>(v.fields.size()));
        for (const RecordField& field : v.fields) {
          if (!Text(field.name, true)) return false;
          U8(static_cast<std::uint8_t>(field.value.tag));
          if (!Value(field.value, depth + 1)) return false;
        }
        return true;
      }
    }
    return Fail("a value of unknown type");
  }

  bool Fail(std::string what) {
    error = "cannot store " + std::move(what);
    return false;
  }

  std::string error;

 private:
  std::vector<std::uint8_t>& out_;
  const RecordLimits& limits_;
};

// Reads forward through a buffer it does not own. Each read calls Need before it advances, so pos_
// never passes size_ and the subtraction size_ - pos_ cannot wrap.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size, const RecordLimits& limits)
      : data_(data), size_(size), limits_(limits) {}

  bool U8(std::uint8_t& v) {
    if (!Need(1)) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(std::uint16_t& v) {
    if (!Need(2)) return false;
    v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (!Need(4)) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(data_[pos_ + k]) << (8 * k);
    pos_ += 4;
    return true;
  }
  bool Text(std::string& s, bool shortLength) {
    std::uint32_t length = 0;
    if (shortLength) {
      std::uint16_t n = 0;
      if (!U16(n)) return false;
      length = n;
    } else if (!U32(length)) {
      return false;
    }
    // Both checks come before the copy, so a false length neither allocates memory nor reads past
    // the buffer.
    if (length > limits_.maxStringBytes) return Fail("a string of " + std::to_string(length) + " bytes");
    if (!Need(length)) return false;
    s.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return true;
  }

  bool Value(RecordTag tag, RecordValue& v, int depth) {
    v.tag = tag;
    switch (tag) {
      case RecordTag::Bool: {
        std::uint8_t b = 0;
        if (!U8(b)) return false;
        // Refusing other values keeps one encoding per bool, so a decoded record encodes to the
        // same byte.
        if (b > 1) return Fail("a bool of value " + std::to_string(b));
        v.b = b == 1;
        return true;
      }
      case RecordTag::Int32: {
        std::uint32_t u = 0;
        if (!U32(u)) return false;
        v.i = static_cast<std::int32_t>(u);
        return true;
      }
      case RecordTag::Float32: {
        std::uint32_t bits = 0;
        if (!U32(bits)) return false;
        std::memcpy(&v.f, &bits, sizeof bits);
        return true;
      }
      case RecordTag::String:
        return Text(v.s, false);
      case RecordTag::Array: {
        if (depth >= limits_.maxDepth) return Fail("arrays and records nested too deep");
        std::uint8_t itemTag = 0;
        std::uint32_t count = 0;
        if (!U8(itemTag) || !U32(count)) return false;
        if (!KnownTag(itemTag)) return Fail("an array of unknown type " + std::to_string(itemTag));
        if (count > limits_.maxArrayItems) return Fail("an array of " + std::to_string(count) + " items");
        // Every item takes at least one byte; a count beyond the bytes left is a lie.
        if (count > size_ - pos_) return Fail("an array of " + std::to_string(count) + " items in fewer bytes");
        v.itemTag = static_cast<RecordTag>(itemTag);
        // The count has passed the limit and the bytes-left check by now, so a short file cannot
        // force a large allocation.
        v.items.resize(count);
        for (RecordValue& item : v.items)
          if (!Value(v.itemTag, item, depth + 1)) return false;
        return true;
      }
      case RecordTag::Record: {
        if (depth >= limits_.maxDepth) return Fail("arrays and records nested too deep");
        std::uint16_t count = 0;
        if (!Text(v.typeName, false) || !U16(count)) return false;
        if (count > limits_.maxFields) return Fail("a record of " + std::to_string(count) + " fields");
        v.fields.resize(count);
        for (RecordField& field : v.fields) {
          std::uint8_t fieldTag = 0;
          if (!Text(field.name, true) || !U8(fieldTag)) return false;
          if (!KnownTag(fieldTag))
            return Fail("field '" + field.name + "' of unknown type " + std::to_string(fieldTag));
          // A failure here leaves the tree half filled; DecodeRecord resets the record before it
          // returns.
          if (!Value(static_cast<RecordTag>(fieldTag), field.value, depth + 1)) return false;
        }
        return true;
      }
    }
    return Fail("a value of unknown type");
  }

  bool AtEnd() const { return pos_ == size_; }

  bool Fail(std::string what) {
    // The first reason is the one kept, since it lies closest to the bad bytes.
    if (error.empty()) error = std::move(what);
    return false;
  }

  std::string error;

 private:
  // Comparing with the bytes left avoids computing pos_ + n, which could wrap for a huge n.
  bool Need(std::size_t n) { return n <= size_ - pos_ ? true : Fail("truncated"); }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  const RecordLimits& limits_;
};

}  // namespace

// The complement on entry undoes the one on exit, so passing an earlier result continues it as if
// both ranges were one. A size of 0 returns crc unchanged.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  const auto& table = CrcTable();
  crc = ~crc;
  for (std::size_t k = 0; k < size; ++k) crc = table[(crc ^ data[k]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

bool EncodeRecord(const RecordValue& record, std::uint16_t recordVersion, std::vector<std::uint8_t>& out,
                  std::string& error, const RecordLimits& limits) {
  out.clear();
  if (record.tag != RecordTag::Record) {
    error = "cannot store a " + std::string(RecordTagName(record.tag)) + " as a whole record";
    return false;
  }
  out.insert(out.end(), kMagic, kMagic + 4);
  Writer writer(out, limits);
  writer.U16(kRecordFormatVersion);
  writer.U16(recordVersion);
  writer.U32(0);  // payload length, filled in below
  writer.U32(0);  // checksum
  if (!writer.Value(record, 0)) {
    error = writer.error;
    out.clear();
    return false;
  }
  if (out.size() > limits.maxFileBytes) {
    error = "cannot store a record of " + std::to_string(out.size()) + " bytes";
    out.clear();
    return false;
  }
  // The header is already in out, so the difference is the payload alone. A payload of 300 bytes
  // is patched in at offset 8 as 2C 01 00 00.
  const auto payload = static_cast<std::uint32_t>(out.size() - kRecordHeaderBytes);
  for (int k = 0; k < 4; ++k) out[8 + k] = static_cast<std::uint8_t>(payload >> (8 * k));
  // The length must be patched before this call because bytes 0 to 11 include it. The checksum's
  // own four bytes are left out.
  std::uint32_t crc = Crc32(out.data(), 12);
  crc = Crc32(out.data() + kRecordHeaderBytes, payload, crc);
  for (int k = 0; k < 4; ++k) out[12 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
  return true;
}

// Once the header is read, recordVersion holds the stored number even if a later check fails; the
// earlier failures leave it untouched.
bool DecodeRecord(const std::vector<std::uint8_t>& bytes, RecordValue& record, std::uint16_t& recordVersion,
                  std::string& error, const RecordLimits& limits) {
  record = RecordValue{};
  if (bytes.empty()) {
    error = "empty file";
    return false;
  }
  if (bytes.size() > limits.maxFileBytes) {
    error = "file of " + std::to_string(bytes.size()) + " bytes is over the cap";
    return false;
  }
  if (bytes.size() < kRecordHeaderBytes) {
    error = "truncated header";
    return false;
  }
  if (std::memcmp(bytes.data(), kMagic, 4) != 0) {
    error = "not a save record (wrong magic)";
    return false;
  }
  Reader header(bytes.data(), kRecordHeaderBytes, limits);
  std::uint8_t skip = 0;
  // Steps over the magic compared above. The results of the header reads can be ignored, as 4 + 2
  // + 2 + 4 + 4 bytes fill the 16 exactly.
  for (int k = 0; k < 4; ++k) header.U8(skip);
  std::uint16_t format = 0;
  std::uint32_t payload = 0;
  std::uint32_t storedCrc = 0;
  header.U16(format);
  header.U16(recordVersion);
  header.U32(payload);
  header.U32(storedCrc);
  if (format != kRecordFormatVersion) {
    error = "format version " + std::to_string(format) + " is not " + std::to_string(kRecordFormatVersion);
    return false;
  }
  // The size check above keeps the subtraction from wrapping. A file of 100 bytes must declare 84:
  // 90 is reported as truncated, 80 as bytes after the record.
  if (payload != bytes.size() - kRecordHeaderBytes) {
    error = payload > bytes.size() - kRecordHeaderBytes ? "truncated" : "bytes after the record";
    return false;
  }
  // Checked before parsing, so accidental damage shows up as a bad checksum rather than as some
  // odd parse error.
  std::uint32_t crc = Crc32(bytes.data(), 12);
  crc = Crc32(bytes.data() + kRecordHeaderBytes, payload, crc);
  if (crc != storedCrc) {
    error = "bad checksum";
    return false;
  }
  Reader reader(bytes.data() + kRecordHeaderBytes, payload, limits);
  if (!reader.Value(RecordTag::Record, record, 0)) {
    error = reader.error;
    record = RecordValue{};
    return false;
  }
  // The payload length can match the file while the record inside ends sooner, so leftover bytes
  // need this second check.
  if (!reader.AtEnd()) {
    error = "bytes after the record";
    record = RecordValue{};
    return false;
  }
  return true;
}
