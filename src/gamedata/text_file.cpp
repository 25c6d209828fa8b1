/*
 * Converts between a text file's bytes and its list of entries, and keeps the scene's current
 * list. LoadTextFile reads the bytes, SplitTextFile cuts them up, and SceneText serves entries by
 * number from the stored result.
 */
#include "gamedata/text_file.h"

#include "engine/scene_resources.h"
#include "platform/byte_reader.h"
#include "platform/paths.h"
#include "core/system.h"

namespace hv {
namespace {

constexpr const char* kOpenFailed = "テキストファイルが開けませんでした。\nアプリケーションを終了します。";

}  // namespace

std::vector<std::string> SplitTextFile(std::span<const uint8_t> file) {
  std::string text;
  if (!file.empty() && file[0] == 0xFF) {
    // The mark is not text; the complement of the rest is.
    text.reserve(file.size() - 1);
    for (size_t i = 1; i < file.size(); ++i) text.push_back(static_cast<char>(~file[i]));
  } else {
    text.assign(reinterpret_cast<const char*>(file.data()), file.size());
  }
  // A '%' that closes "%%" counts as no '%' for the next pair, so "%%%"
  // ends one entry and "%%%%" two, the second empty.
  std::vector<std::string> entries;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // With "%%%", i = 1 closes the entry and start becomes 2; at i = 2 the test i > start fails,
    // so the third sign begins the next entry.
    if (text[i] == '%' && i > start && text[i - 1] == '%') {
      entries.emplace_back(text, start, i - 1 - start);
      start = i + 1;
    }
  }
  return entries;
}

// An entry must not contain "%%" or end in '%': "a%" is written as "a%%%" and reads back as "a",
// with a stray '%' left over.
std::vector<uint8_t> MakeTextFile(const std::vector<std::string>& entries, bool complemented) {
  std::vector<uint8_t> out;
  if (complemented) out.push_back(0xFF);
  auto put = [&](char c) { out.push_back(complemented ? static_cast<uint8_t>(~static_cast<uint8_t>(c)) : static_cast<uint8_t>(c)); };
  for (const std::string& e : entries) {
    for (char c : e) put(c);
    put('%');
    put('%');
  }
  return out;
}

void LoadTextFile(const std::string& name) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(platform::ResolveDataPath("", name), file)) {
    elSystem::ShowError(kOpenFailed, "LoadTextFile");
    g_fatal = true;
    return;
  }
  g_sceneResources.texts = SplitTextFile(file);
  g_sceneResources.hasTextTable = true;
}

const std::string* SceneText(int64_t t) {
  const auto& texts = g_sceneResources.texts;
  // The pointer aims into the table, so it goes stale once the table is replaced or cleared.
  return (t >= 0 && t < static_cast<int64_t>(texts.size())) ? &texts[static_cast<size_t>(t)] : nullptr;
}

}  // namespace hv
