# Sourced by the installers of the optional test legs (windows-deps.sh, arm64-deps.sh), which set
# skipped_leg first, e.g. "WINDOWS LEG SKIPPED: cannot install the mingw-w64 / Wine packages".

# cannot_install REASON: says loudly that the leg is skipped and why, and ends with status 75,
# on which the caller skips that leg only.
cannot_install() {
  local banner
  banner=$(printf '\n%s\n%s\n%s\n%s\n' \
    "########################################################################" \
    "### $skipped_leg ###" \
    "### $1" \
    "########################################################################")
  # On both streams, so that whichever the log keeps shows it.
  echo "$banner"
  echo "$banner" >&2
  exit 75
}
