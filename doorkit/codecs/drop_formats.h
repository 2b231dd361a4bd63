#pragma once
// The reader of each drop-file format, from the file's lines to DropInfo.
#include "doorkit/codecs/drop_file.h"
#include "doorkit/codecs/drop_text.h"

// The readers of each format; error.file is set by the caller.
bool parse_door32_sys(const DropLines& lines, DropInfo& out, DropError& error);
bool parse_door_sys(const DropLines& lines, DropInfo& out, DropError& error);
bool parse_dorinfo_def(const DropLines& lines, DropInfo& out, DropError& error);
bool parse_chain_txt(const DropLines& lines, DropInfo& out, DropError& error);
bool parse_callinfo_bbs(const DropLines& lines, DropInfo& out, DropError& error);
bool parse_sfdoors_dat(const DropLines& lines, DropInfo& out, DropError& error);
bool parse_custom_drop_file(const DropLines& lines, const KitConfig& config, DropInfo& out,
                            DropError& error);
