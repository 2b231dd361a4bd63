/*
 * Finds a BBS drop file, tells its kind from its name and fills a DropInfo from its lines.
 * find_drop_file picks the place, search_directory the file there, and read_drop_file loads it and
 * hands the lines to the parser of its kind through parse_lines. parse_drop_text joins at that
 * last step with text from memory. Failures return false with the reason in DropError, whose file
 * is set before the step that may fail. The configuration may be null, which leaves out the custom
 * file.
 */
#include "doorkit/codecs/drop_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "doorkit/codecs/drop_formats.h"
#include "doorkit/codecs/file_lookup.h"
#include "shared/file_sharing.h"
#include "shared/regular_file_stream.h"
#include "shared/text_field.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// CustomFileName as a Linux path, or the bare name of a DOS one (C:\BBS\DROP.TXT).
std::string custom_name(const KitConfig& config) {
  // A slash anywhere marks a Linux path and is tested first, so backslashes in such a name stay
  // part of it.
  const std::string name = config.custom_file_name;
  if (name.find('/') != std::string::npos) return name;
  const size_t dos = name.find_last_of("\\:");
  return dos == std::string::npos ? name : name.substr(dos + 1);
}

// DORINFOn.DEF: nodes 1 to 9 are their digit, node 10 is 0 and higher nodes
// take letters from A.
char dorinfo_node_char(int node) {
  // Node 3 gives '3', node 11 'A' and node 36 'Z'. Numbers outside 1 to 36 fall back to '1'.
  if (node >= 1 && node <= 9) return char('0' + node);
  if (node == 10) return '0';
  if (node >= 11 && node <= 36) return char('A' + node - 11);
  return '1';
}

// Seven letters, one node character and four for the extension make 12. The node character itself
// is not checked, so any one is accepted.
bool is_dorinfo_name(const std::string& name) {
  if (name.size() != 12) return false;
  return ascii_same_text(name.substr(0, 7).c_str(), "DORINFO") &&
         ascii_same_text(name.substr(8).c_str(), ".DEF");
}

bool parse_lines(DropKind kind, const DropLines& lines, const KitConfig* config, DropInfo& out,
                 DropError& error) {
  switch (kind) {
    case DropKind::Door32Sys:
      return parse_door32_sys(lines, out, error);
    case DropKind::DoorSys:
      return parse_door_sys(lines, out, error);
    case DropKind::DorinfoDef:
      return parse_dorinfo_def(lines, out, error);
    case DropKind::ChainTxt:
      return parse_chain_txt(lines, out, error);
    case DropKind::CallinfoBbs:
      return parse_callinfo_bbs(lines, out, error);
    case DropKind::SfdoorsDat:
      return parse_sfdoors_dat(lines, out, error);
    case DropKind::Custom:
      if (!config) return drop_fail(error, 0, "no CustomFileLine is configured");
      return parse_custom_drop_file(lines, *config, out, error);
    case DropKind::ExitinfoBbs:
      return drop_fail(error, 0,
                       "EXITINFO.BBS is not read; have the BBS write DOOR32.SYS or DOOR.SYS");
    case DropKind::Unknown:
      break;
  }
  return drop_fail(error, 0,
                   "not a drop file this door reads (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF, "
                   "CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT or CustomFileName)");
}

// The lines are good only when this returns true: a read error part way fails the load, so a file
// cut short is not parsed as if it were whole.
bool load_lines(const std::string& path, DropLines& lines, DropError& error) {
  std::unique_ptr<std::FILE, FileCloser> file(open_regular_for_reading(path.c_str()));
  if (!file) return drop_fail(error, 0, share_error_text(errno));
  DropLineSplitter splitter(lines);
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    if (!splitter.feed(chunk, got)) break;
  // Tested before finish, so that errno is still the one left by the read.
  if (std::ferror(file.get())) return drop_fail(error, 0, std::strerror(errno));
  splitter.finish();
  return true;
}

// The configured custom file as it is found from dir: a name with a slash is
// a path of its own (relative ones from dir).
std::string custom_file_in(const std::string& dir, const KitConfig* config) {
  if (!config || !config->custom_file_name[0]) return {};
  const std::string name = custom_name(*config);
  if (name.empty()) return {};
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return find_file_ignoring_case(dir, name);
  std::string where = name.substr(0, slash + 1);
  // With dir /bbs, the name sub/drop.txt is looked for as drop.txt in /bbs/sub. An absolute
  // directory is used as it stands.
  if (where[0] != '/') where = join_path(dir, where);
  return find_file_ignoring_case(where, name.substr(slash + 1));
}

bool search_directory(const std::string& dir, const DropSearch& search, DropInfo& out,
                      DropError& error) {
  std::string found = custom_file_in(dir, search.config);
  std::string dorinfo = "DORINFO1.DEF";
  // Must come before the c_str() below is taken. Node 3 looks for DORINFO3.DEF and then
  // DORINFO1.DEF; for node 1 the two names are the same and the second look is harmless.
  dorinfo[7] = dorinfo_node_char(search.node);
  const char* names[] = {"DOOR32.SYS", "DOOR.SYS",     dorinfo.c_str(), "DORINFO1.DEF",
                         "CHAIN.TXT",  "CALLINFO.BBS", "SFDOORS.DAT"};
  // The order of names is the order of preference. EXITINFO.BBS is not among them, so a directory
  // that holds only that file counts as having none.
  for (const char* name : names) {
    if (!found.empty()) break;
    found = find_file_ignoring_case(dir, name);
  }
  // The result is returned as it is, so a file that fails to parse ends the search. When nothing
  // is found, out is left untouched.
  if (!found.empty()) return read_drop_file(found, search, out, error);
  error.file = dir.empty() ? "." : dir;
  return drop_fail(error, 0,
                   "no drop file found (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF, "
                   "CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT)");
}

}  // namespace

void drop_info_defaults(DropInfo& info) {
  info = DropInfo{};
  // Zero is a valid descriptor and zero minutes means no time left, so both fields need -1 to say
  // that nothing was given.
  info.handle = -1;
  info.minutes_left = -1;
  info.page_pausing = true;
}

// 3600 is taken as seconds and gives 60, while 1440 stays 1440. 100000 gives 1666 after the
// division and is then cut to 1440.
int sane_minutes_left(long value) {
  if (value < 0) return 0;
  if (value > 1440) value /= 60;
  return value > 1440 ? 1440 : int(value);
}

DropKind drop_kind_from_name(const std::string& name, const KitConfig* config) {
  // Tested before the known names, so a CustomFileName of DOOR.SYS makes that file a custom one,
  // read by CustomFileLine.
  if (config && config->custom_file_name[0] &&
      ascii_same_text(name.c_str(), base_name(custom_name(*config)).c_str()))
    return DropKind::Custom;
  struct Known {
    const char* name;
    DropKind kind;
  };
  static constexpr Known KNOWN[] = {
      {"DOOR32.SYS", DropKind::Door32Sys},   {"DOOR.SYS", DropKind::DoorSys},
      {"CHAIN.TXT", DropKind::ChainTxt},     {"CALLINFO.BBS", DropKind::CallinfoBbs},
      {"SFDOORS.DAT", DropKind::SfdoorsDat}, {"EXITINFO.BBS", DropKind::ExitinfoBbs}};
  for (const Known& known : KNOWN)
    if (ascii_same_text(name.c_str(), known.name)) return known.kind;
  return is_dorinfo_name(name) ? DropKind::DorinfoDef : DropKind::Unknown;
}

// Sets the defaults before parsing, so fields that the format lacks do not keep values from an
// earlier use of out.
bool parse_drop_text(DropKind kind, const char* data, size_t size, const KitConfig* config,
                     DropInfo& out, DropError& error) {
  DropLines lines;
  split_drop_text(data, size, lines);
  drop_info_defaults(out);
  return parse_lines(kind, lines, config, out, error);
}

bool read_drop_file(const std::string& path, const DropSearch& search, DropInfo& out,
                    DropError& error) {
  error = DropError{};
  error.file = path;
  drop_info_defaults(out);
  const std::string name = base_name(path);
  const DropKind kind = drop_kind_from_name(name, search.config);
  // These kinds have no parser. Going through parse_lines with no lines yields its message for the
  // kind without opening the file.
  if (kind == DropKind::Unknown || kind == DropKind::ExitinfoBbs) {
    DropLines none{};
    return parse_lines(kind, none, search.config, out, error);
  }
  if (!is_regular_file(path)) return drop_fail(error, 0, "not a readable file");
  DropLines lines;
  if (!load_lines(path, lines, error)) return false;
  if (!parse_lines(kind, lines, search.config, out, error)) return false;
  // The bare name is kept, without the directory.
  drop_copy_text(out.file_name, sizeof out.file_name, name.c_str());
  return true;
}

bool find_drop_file(const DropSearch& search, DropInfo& out, DropError& error) {
  error = DropError{};
  // An explicit path is final: when it holds no drop file, bbs_dir and work_dir are not tried. A
  // relative one is not joined to work_dir.
  if (!search.explicit_path.empty()) {
    if (is_directory(search.explicit_path))
      return search_directory(search.explicit_path, search, out, error);
    if (is_regular_file(search.explicit_path))
      return read_drop_file(search.explicit_path, search, out, error);
    error.file = search.explicit_path;
    return drop_fail(error, 0, "no such file or directory");
  }
  // Once bbs_dir is set, work_dir serves only as the base of a relative one: bbs under /door means
  // /door/bbs. It is not searched itself when that directory has no drop file.
  if (search.bbs_dir.empty()) return search_directory(search.work_dir, search, out, error);
  std::string dir = search.bbs_dir;
  if (dir[0] != '/' && !search.work_dir.empty()) dir = join_path(search.work_dir, dir);
  return search_directory(dir, search, out, error);
}
