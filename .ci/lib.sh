# Sourced by the CI scripts: installs the Debian packages a job needs and the
# machine lacks, each named with the test that shows it missing.
#   need_command COMMAND PACKAGE   the package, unless COMMAND is on PATH
#   need_file PATH PACKAGE         the package, unless PATH exists
#   need_glob PATTERN PACKAGE      the package, unless a file matches PATTERN
#   install_needed                 one apt-get for all of them (none: nothing runs)

ci_needed=()

need_command() {
  command -v "$1" >/dev/null || ci_needed+=("$2")
}

need_file() {
  [ -e "$1" ] || ci_needed+=("$2")
}

need_glob() {
  compgen -G "$1" >/dev/null || ci_needed+=("$2")
}

install_needed() {
  [ ${#ci_needed[@]} -gt 0 ] || return 0
  echo "installing: ${ci_needed[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${ci_needed[@]}"
  ci_needed=()
}
