# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

# The web addresses that the window and the web page open.
set(ORLITH_PROJECT_URL "https://orlith.tandrel.com/" CACHE STRING
  "Root of the project's web site, opened by the Orlith link")
set(ORLITH_HELP_PATH "/software.htm" CACHE STRING
  "Path of the help page on the project's web site, opened by Help")
set(ORLITH_MAKER_URL "https://www.tandrel.com/" CACHE STRING
  "Root of the maker's web site, opened by the Tandrel Com link")
