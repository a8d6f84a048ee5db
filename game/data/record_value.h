#pragma once
// The in-memory form of a stored record: a tree of named, typed values. The save records are
// turned into this tree and back (save_records.h); the record codec turns the tree into bytes
// and back (record_codec.h). Every value carries its type, every field its name, so a file can
// be read back field by field without knowing the record in advance.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The type of a stored value; the number is its tag byte in the file.
enum class RecordTag : std::uint8_t {
  Bool = 1,
  Int32 = 2,
  Float32 = 3,
  String = 4,
  Array = 5,   ///< a counted list of values of one tag
  Record = 6,  ///< a named record: a type name and its fields in order
};

/// "Bool", "Int32", ...; "Unknown" for a tag outside the enumeration.
const char* RecordTagName(RecordTag tag);

struct RecordField;

/// One value. Only the members that belong to its tag are used.
struct RecordValue {
  RecordTag tag = RecordTag::Int32;
  bool b = false;
  std::int32_t i = 0;
  float f = 0.0f;
  std::string s;
  /// Array: the tag every item has, and the items.
  RecordTag itemTag = RecordTag::Bool;
  std::vector<RecordValue> items;
  /// Record: its type name ("PlayData", "Task") and fields in stored order.
  std::string typeName;
  std::vector<RecordField> fields;

  static RecordValue Bool(bool value);
  static RecordValue Int32(std::int32_t value);
  static RecordValue Float32(float value);
  static RecordValue String(std::string value);
  /// (Two overloads rather than a default argument: a default vector here would need RecordField
  /// complete inside this class.)
  static RecordValue Array(RecordTag itemTag);
  static RecordValue Array(RecordTag itemTag, std::vector<RecordValue> items);
  static RecordValue Record(std::string typeName);

  /// Record: appends a field and returns *this, for chains.
  RecordValue& Add(std::string name, RecordValue value);
  /// Record: the first field of that name, or null.
  const RecordValue* Find(std::string_view name) const;

  bool operator==(const RecordValue& other) const;
};

struct RecordField {
  std::string name;
  RecordValue value;
  bool operator==(const RecordField& other) const { return name == other.name && value == other.value; }
};
