#include "engine/assets/json_parse.h"

#include "engine/core/file_read.h"

namespace engine {
namespace {

// The library's own tree builder, with the depth counted on the way in: a document that nests too
// deeply stops at the first bracket past the limit instead of being built and thrown away.
class LimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
  LimitedBuilder(nlohmann::json& root, int maxDepth) : Base(root, false), maxDepth_(maxDepth) {}

  bool start_object(std::size_t len) { return Enter() && Base::start_object(len); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t len) { return Enter() && Base::start_array(len); }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& ex) {
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> the part after the tag
    if (const size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    // The message quotes the token last read, which may be most of the document: keep it short.
    error = "syntax error at byte " + std::to_string(position) + ": " + Excerpt(what, 160);
    return false;
  }

  std::string error;
  bool tooDeep = false;

 private:
  bool Enter() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep = true;
    return false;
  }
  int depth_ = 0;
  int maxDepth_ = 64;
};

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, const JsonLimits& limits) {
  error.clear();
  if (text.size() > limits.maxBytes) {
    error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return std::nullopt;
  }
  nlohmann::json root;
  LimitedBuilder builder(root, limits.maxDepth);
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                            /*strict=*/true, /*ignore_comments=*/false);
  if (builder.tooDeep) {
    error = "nested deeper than " + std::to_string(limits.maxDepth);
    return std::nullopt;
  }
  if (!ok) {
    error = builder.error.empty() ? std::string("malformed JSON") : builder.error;
    return std::nullopt;
  }
  return root;
}

}  // namespace engine
