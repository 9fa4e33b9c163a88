// The program's own texts that the tests expect byte for byte. Written here
// apart from the program's sources, so a changed text in the program fails.
#pragma once
#include <string>

const std::string defaultTemplate = "<img src=\"%u\" width=\"%w\" height=\"%h\" alt=\"[%a(%sbytes)]\">";
const std::string openFailure = "ファイルのオープンに失敗しました。\nファイル名 : ";
const std::string copiedCaption = "以下の文字列をコピーしました。";
const std::string savedMessage = "保存しました。";
