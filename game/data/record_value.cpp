/*
 * Builds, searches and compares the value trees that the record codec stores. Each factory sets
 * the tag and the members belonging to it, and the comparison reads the members that the tag
 * selects.
 */
#include "game/data/record_value.h"

#include <cassert>
#include <cstring>

const char* RecordTagName(RecordTag tag) {
  switch (tag) {
    case RecordTag::Bool:
      return "Bool";
    case RecordTag::Int32:
      return "Int32";
    case RecordTag::Float32:
      return "Float32";
    case RecordTag::String:
      return "String";
    case RecordTag::Array:
      return "Array";
    case RecordTag::Record:
      return "Record";
  }
  // Reached when the tag holds none of the listed values; returning text lets callers put the
  // result straight into a message.
  return "Unknown";
}

RecordValue RecordValue::Bool(bool value) {
  RecordValue v;
  v.tag = RecordTag::Bool;
  v.b = value;
  return v;
}

RecordValue RecordValue::Int32(std::int32_t value) {
  RecordValue v;
  v.tag = RecordTag::Int32;
  v.i = value;
  return v;
}

RecordValue RecordValue::Float32(float value) {
  RecordValue v;
  v.tag = RecordTag::Float32;
  v.f = value;
  return v;
}

RecordValue RecordValue::String(std::string value) {
  RecordValue v;
  v.tag = RecordTag::String;
  v.s = std::move(value);
  return v;
}

RecordValue RecordValue::Array(RecordTag itemTag) { return Array(itemTag, {}); }

// Items are not compared with itemTag here; a mismatch surfaces when EncodeRecord refuses the
// array.
RecordValue RecordValue::Array(RecordTag itemTag, std::vector<RecordValue> items) {
  RecordValue v;
  v.tag = RecordTag::Array;
  v.itemTag = itemTag;
  v.items = std::move(items);
  return v;
}

RecordValue RecordValue::Record(std::string typeName) {
  RecordValue v;
  v.tag = RecordTag::Record;
  v.typeName = std::move(typeName);
  return v;
}

// Appends without looking for the same name, and returns the record so that calls can be chained.
RecordValue& RecordValue::Add(std::string name, RecordValue value) {
  assert(tag == RecordTag::Record);
  fields.push_back(RecordField{std::move(name), std::move(value)});
  return *this;
}

// A linear search in which the first of two equal names wins. The pointer refers into fields, so a
// later Add may invalidate it.
const RecordValue* RecordValue::Find(std::string_view name) const {
  for (const RecordField& field : fields)
    if (field.name == name) return &field.value;
  return nullptr;
}

bool RecordValue::operator==(const RecordValue& other) const {
  if (tag != other.tag) return false;
  switch (tag) {
    case RecordTag::Bool:
      return b == other.b;
    case RecordTag::Int32:
      return i == other.i;
    // Bit patterns, so a stored NaN compares equal to itself after a round trip.
    case RecordTag::Float32:
      // The same rule makes 0.0f and -0.0f differ.
      return std::memcmp(&f, &other.f, sizeof f) == 0;
    case RecordTag::String:
      return s == other.s;
    case RecordTag::Array:
      // Order counts, and two empty arrays with different item tags are unequal.
      return itemTag == other.itemTag && items == other.items;
    case RecordTag::Record:
      return typeName == other.typeName && fields == other.fields;
  }
  return false;
}
