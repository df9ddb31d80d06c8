#include "frontend/save_notice.h"

#include <set>
#include <utility>
#include <vector>

#include "framework/files/language.h"
#include "framework/ui/message_box.h"
#include "framework/ui/widget.h"

namespace kelp {

namespace {

std::set<int> g_told;
std::vector<std::pair<SaveNoticeText, std::string>> g_held;
bool g_screensStand = false;

void Show(SaveNoticeText text, const std::string& detail) {
  if (!WidgetManager || !ImageGuiMessageBox) return;
  ShowMessageBox(0, nullptr, GameTexts[text] + "\\n" + detail, 1, "IMAGE_GUI_BT_OK", "", 0);
}

}  // namespace

void TellPlayer(SaveNoticeText text, const std::string& detail) {
  if (!g_told.insert(text).second) return;
  if (g_screensStand)
    Show(text, detail);
  else
    g_held.emplace_back(text, detail);
}

void ShowHeldSaveNotices() {
  g_screensStand = true;
  for (const auto& [text, detail] : g_held) Show(text, detail);
  g_held.clear();
}

void ResetSaveNotices() {
  g_told.clear();
  g_held.clear();
  g_screensStand = false;
}

}  // namespace kelp
