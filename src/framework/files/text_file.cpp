/*
 * Turns a data file's bytes into UTF-8 text that is handed out line by line. CreateStream by path
 * opens the file with OpenPakStream, refuses one longer than MaxTextFile before reading it, then
 * reads it whole and takes the encoding either from its byte-order mark or from the caller. The
 * TextStream constructor drops that encoding's mark and converts the rest once, so ReadLine only
 * moves one position through the decoded text. EncodingDetector opens the file on its own just to
 * look at the first three bytes.
 */
#include "framework/files/text_file.h"

#include "framework/core/debug_output.h"
#include "framework/core/utf8.h"
#include "framework/files/pak.h"
#include "platform/files.h"

namespace kelp {
namespace {

// Pairs bytes into 16-bit units in the given order, e.g. 00 41 big-endian or 41 00 little-endian
// both give 'A'; the loop stops before an odd last byte, which is then marked with U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  std::string out = utf8::FromUtf16(units);
  if (bytes.size() % 2 != 0) utf8::Append(out, 0xFFFD);  // a cut-off last character
  return out;
}

// Keeps valid sequences and reads every stray byte as the character of its code.
std::string Repair(std::string_view bytes) {
  // Valid UTF-8 is copied as it is; only invalid input goes through the slower rebuild below.
  if (utf8::IsValid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (size_t pos = 0; pos < bytes.size();) utf8::Append(out, utf8::Next(bytes, pos));
  return out;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

TextStream::TextStream(std::string_view bytes, int encoding) : encoding_(encoding) {
  switch (encoding) {
    case TextFileReader::UTF16BE:
      if (StartsWith(bytes, "\xFE\xFF")) bytes.remove_prefix(2);
      text_ = DecodeUtf16(bytes, true);
      break;
    case TextFileReader::UTF16LE:
      if (StartsWith(bytes, "\xFF\xFE")) bytes.remove_prefix(2);
      text_ = DecodeUtf16(bytes, false);
      break;
    case TextFileReader::UTF8:
      if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
      text_ = Repair(bytes);
      break;
    default:
      // LATIN1 and any unknown code come here; no byte-order mark is stripped in this branch.
      text_ = utf8::IsValid(bytes) ? std::string(bytes) : utf8::FromLatin1(bytes);
      break;
  }
}

std::string TextStream::ReadLine() {
  const size_t start = pos_;
  // The view is built with an explicit length 3 so the zero character is in the set; a plain
  // literal would end at it.
  size_t end = text_.find_first_of(std::string_view("\n\r\0", 3), pos_);
  // No ending left: the rest is the last line, and after a final ending pos_ already equals the
  // size, so Eof is true and no empty line follows.
  if (end == std::string::npos) {
    pos_ = text_.size();
    return text_.substr(start);
  }
  pos_ = end + 1;
  // CR LF counts as one ending: "a\r\nb" gives "a" then "b", while a lone CR ends "a\rb" the same
  // way.
  if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return text_.substr(start, end - start);
}


int TextFileReader::DetectEncoding(std::string_view head) {
  if (StartsWith(head, "\xFE\xFF")) return UTF16BE;
  if (StartsWith(head, "\xFF\xFE")) return UTF16LE;
  if (StartsWith(head, "\xEF\xBB\xBF")) return UTF8;
  return LATIN1;
}

// A missing file gives LATIN1, as does one shorter than any mark.
int TextFileReader::EncodingDetector(const std::string& path) {
  const platform::StreamRef stream = OpenPakStream(path);
  return stream ? DetectEncoding(stream->ReadBytes(3)) : LATIN1;
}

Ref<TextStream> TextFileReader::CreateStream(platform::Stream& stream, int detect, int encoding) {
  platform::Bytes raw;
  if (!platform::ReadStreamBytes(stream, raw, MaxTextFile)) return nullptr;
  const std::string_view bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
  // The mark is found in the whole text, and the constructor strips only the mark of the encoding
  // it is given.
  return New<TextStream>(bytes, detect ? DetectEncoding(bytes) : encoding);
}

Ref<TextStream> TextFileReader::CreateStream(const std::string& path, int detect, int encoding) {
  const platform::StreamRef stream = OpenPakStream(path);
  if (!stream) return nullptr;
  // The length is checked before anything is read, so an oversized file is never loaded.
  if (stream->Remaining() > static_cast<int64_t>(MaxTextFile)) {
    DebugOutput("[TextFile ERROR : CreateStream] " + path + " is larger than a text file can be");
    return nullptr;
  }
  return CreateStream(*stream, detect, encoding);
}

}  // namespace kelp
