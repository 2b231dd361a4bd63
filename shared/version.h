#pragma once
// The version both programs report: the project version and the architecture the
// program was built for, so a sysop can tell which download a binary came from.

// "x86_64", "arm64", "armhf" (the names of the release downloads), or what the
// compiler says for another architecture.
const char* build_architecture();
// "morvante 1.0.0 linux-arm64": the line that --version prints.
const char* program_version_line(const char* program);
