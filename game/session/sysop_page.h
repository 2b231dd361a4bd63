#pragma once
// The caller's page of the sysop, from the menu or the game.

// Pages the sysop and logs an unanswered page with its reason.
void page_sysop_and_log();
