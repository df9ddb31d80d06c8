#include "framework/files/log.h"

#include <cstdio>
#include <iomanip>
#include <locale>
#include <mutex>
#include <sstream>

#include "framework/core/path.h"
#include "framework/core/utf8.h"
#include "platform/files.h"
#include "platform/stream.h"

namespace kelp {
namespace {

// Entries may come from more than one thread (the music module reports its errors).
std::recursive_mutex g_mutex;
platform::StreamRef g_log;
std::string g_section;   // as the caller named it; "" when none is open
int64_t g_bodyEnd = 0;   // where the closing tags written after the last entry begin
std::string g_tail;      // the closing tags standing there
bool g_full = false;     // the log reached kMaxLogBytes; later entries are left out

// Loaders report every damaged entry: a damaged data set must not fill the disk.
constexpr int64_t kMaxLogBytes = 8 << 20;

constexpr std::string_view kStyleSheet = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/log">
    <html>
      <head>
        <title>Kelp log</title>
        <style>
          body { font-family: sans-serif; font-size: 13px; background: #f4f1e8; color: #222; margin: 16px; }
          h1 { font-size: 18px; color: #2f5d50; }
          .section { margin: 8px 0 16px 0; border-left: 4px solid #6f9fc8; padding-left: 8px; }
          .section h2 { font-size: 14px; margin: 4px 0; color: #35597f; }
          .entry { white-space: pre-wrap; font-family: monospace; padding: 1px 4px; }
          .error { color: #fff; background: #b3261e; }
          .warning { background: #f2d16b; }
          .divider { font-weight: bold; border-top: 1px solid #888; margin-top: 6px; padding-top: 3px; }
        </style>
      </head>
      <body>
        <h1>Kelp log</h1>
        <xsl:apply-templates/>
      </body>
    </html>
  </xsl:template>
  <xsl:template match="message|error|warning|divider" priority="2">
    <div class="entry {name()}"><xsl:value-of select="."/></div>
  </xsl:template>
  <xsl:template match="log/*" priority="1">
    <div class="section">
      <h2><xsl:value-of select="name()"/></h2>
      <xsl:apply-templates/>
    </div>
  </xsl:template>
</xsl:stylesheet>
)xsl";

const char* KindTag(int kind) {
  switch (kind) {
    case LOG_ERROR: return "error";
    case LOG_WARNING: return "warning";
    case LOG_DIVIDER: return "divider";
    default: return "message";  // an unknown kind would otherwise make an empty, invalid element
  }
}

// The file is 8-bit and declares windows-1251: everything beyond ASCII goes
// out as a character reference, so any text stays readable and valid.
std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const uint32_t cp = utf8::Next(text, pos);
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\t': out += '\t'; break;
      case '\n': out += "&#10;"; break;  // keeps one entry per line
      case '\r': out += "&#13;"; break;
      default:
        if (cp < 0x20) out += '?';  // not allowed in XML at all
        else if (cp < 0x7F) out += static_cast<char>(cp);
        else if (cp == 0xFFFE || cp == 0xFFFF) out += "&#65533;";
        else out += "&#" + std::to_string(cp) + ";";
    }
  }
  return out;
}

bool NameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Section names become element names; anything that would break the XML is replaced.
std::string ElementName(std::string_view name) {
  std::string out;
  for (char c : name) out += NameChar(c) ? c : '_';
  if (out.empty() || !NameStart(out[0])) out.insert(out.begin(), '_');
  return out;
}

std::string Tail() {
  std::string tail;
  if (!g_section.empty()) tail += "\t</" + ElementName(g_section) + ">\r\n";
  tail += "</log>\r\n";
  return tail;
}

void ToStderr(std::string_view where, int kind, std::string_view text) {
  if (where.empty()) {
    std::fprintf(stderr, "%s: %.*s\n", KindTag(kind), static_cast<int>(text.size()), text.data());
    return;
  }
  std::fprintf(stderr, "[%.*s] %s: %.*s\n", static_cast<int>(where.size()), where.data(), KindTag(kind),
               static_cast<int>(text.size()), text.data());
}

// Appends `lines` to the body and rewrites the closing tags after it. False
// when the file took them not (a full disk, a size limit): the file is put
// back as it stood, its closing tags after the last whole entry, and the log
// goes on on the standard error, where the caller writes what was lost.
bool Emit(const std::string& lines) {
  if (!g_log) return false;
  const int64_t oldEnd = g_bodyEnd;
  g_log->Seek(g_bodyEnd);
  g_log->WriteBytes(lines);
  g_bodyEnd = g_log->Pos();
  const std::string tail = Tail();
  g_log->WriteBytes(tail);
  // Buffered bytes meet the full disk only here.
  const bool flushed = g_log->Flush();
  if (flushed && g_log->Ok()) {
    g_tail = tail;
    return true;
  }
  // The old closing tags fitted where they stood, so they fit again.
  g_log->Seek(oldEnd);
  g_log->WriteBytes(g_tail);
  g_log->Truncate();
  g_log.reset();  // the section stays named: the standard error's lines carry it
  std::fprintf(stderr, "log: writing the log file failed; logging to standard error\n");
  return false;
}

}  // namespace

bool OpenLog(const std::string& folder) {
  std::lock_guard lock(g_mutex);
  CloseLog();
  const std::string file = JoinPath(folder, "log.xml");
  // A fresh file of its own: a link or a stale file at the name is replaced, never written through.
  g_log = platform::CreateFileFresh(file);
  g_section.clear();
  g_bodyEnd = 0;
  g_tail.clear();
  g_full = false;
  if (!g_log) {
    std::fprintf(stderr, "log: cannot create %s; logging to standard error\n", file.c_str());
    return false;
  }
  // The sheet is part of the program, so a log folder always gets the one
  // that matches; one that cannot be written whole leaves the old one.
  platform::ReplaceFileWhole(JoinPath(folder, "log.xsl"), kStyleSheet);
  return Emit(
      "<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?>\r\n"
      "<?xml-stylesheet type=\"text/xsl\" href=\"log.xsl\"?>\r\n"
      "<log>\r\n");
}

void WriteLog(const std::string& text, int kind, const std::string& section) {
  std::lock_guard lock(g_mutex);
  if (!g_log) {
    ToStderr(section.empty() ? g_section : section, kind, text);
    return;
  }
  if (g_full) return;
  if (!section.empty() && section != g_section) BeginLogSection(section);
  if (!g_log) {  // the section's line already failed
    ToStderr(section, kind, text);
    return;
  }
  const char* tag = KindTag(kind);
  std::string line = std::string("\t\t<") + tag + ">" + EscapeText(text) + "</" + tag + ">\r\n";
  if (g_bodyEnd + static_cast<int64_t>(line.size()) > kMaxLogBytes) {
    g_full = true;
    line = "\t\t<warning>The log is full; later entries are left out</warning>\r\n";
  }
  const std::string where = g_section;
  if (!Emit(line)) ToStderr(where, kind, text);
}

void BeginLogSection(const std::string& name) {
  std::lock_guard lock(g_mutex);
  if (!g_log) {  // still followed, for the lines that go to the standard error
    g_section = name;
    return;
  }
  if (g_full) return;
  std::string lines;
  if (!g_section.empty()) lines += "\t</" + ElementName(g_section) + ">\r\n";
  g_section = name;
  if (!name.empty()) lines += "\t<" + ElementName(name) + ">\r\n";
  Emit(lines);
}

void EndLogSection() {
  std::lock_guard lock(g_mutex);
  if (!g_log) g_section.clear();
  if (!g_log || g_section.empty()) return;
  const std::string lines = "\t</" + ElementName(g_section) + ">\r\n";
  g_section.clear();
  Emit(lines);
}

void CloseLog() {
  std::lock_guard lock(g_mutex);
  if (!g_log) {
    g_section.clear();
    return;
  }
  EndLogSection();
  if (g_log) {
    // The closing tags are already in place after the body: cut nothing, just close.
    g_log->Flush();
    g_log.reset();
  }
  g_section.clear();
  g_bodyEnd = 0;
  g_tail.clear();
}

bool LogIsOpen() {
  std::lock_guard lock(g_mutex);
  return g_log != nullptr;
}

const std::string& CurrentLogSection() { return g_section; }

void WriteLogHeader(const std::string& version, std::time_t now) {
  WriteLog("loading resources", LOG_DIVIDER, "resources");
  std::string title(LogTitle);
  for (size_t n = utf8::Length(title); n < 40; ++n) title += ' ';
  WriteLog(title + version, LOG_MESSAGE);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream when;
  when.imbue(std::locale::classic());
  when << std::put_time(&local, "%d %b %Y") << ". " << std::put_time(&local, "%H:%M:%S");
  WriteLog(when.str(), LOG_MESSAGE);
}

std::string_view LogStyleSheet() { return kStyleSheet; }

}  // namespace kelp
