# Sourced by cmake/wine-run and scripts/wine-env.sh, and by every script that
# builds Windows programs: the Wine that runs one Windows build's programs,
# every Wine tool through that same Wine, and the machine and build folder a
# run takes.
#   zk_select_wine <i686|x86_64>   the build's machine
# i686: the shipped 32-bit programs, under the 32-bit loader in a win32 prefix.
# x86_64: the test build of a machine that runs no 32-bit code, under the
# 64-bit loader in a win64 prefix. Debian's /usr/bin/wine would take the
# 32-bit loader whenever it is installed, so the loader is named by its path.
# ZK_WINE_DIR is the loaders' folder (default Debian's /usr/lib/wine).
# Sets and exports WINEARCH, ZK_WINE (the loader) and ZK_WINESERVER;
# WINELOADER names the 64-bit loader, so that what Wine starts on a program's
# behalf takes the same one. Exports the environment every Wine process of
# the project runs in, here alone: WINEDEBUG (default -all), WINEDLLOVERRIDES
# (default: no Mono, no Gecko, and no menu builder, which would write menu
# entries into the home folder and leave an explorer.exe behind in every new
# prefix) and the Korean locale, whose ANSI code page 949 the update
# wizard's texts need.
zk_tools_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Whether a locale is set up on this machine, whatever the spelling of its
# character set (UTF-8, utf8): locale -a runs as a child, which reads the list
# anew. (grep reads the whole list: grep -q could end the pipe early, and
# locale -a would fail on the closed pipe.)
zk_has_locale() {  # <name>
  local want=${1,,}
  locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8$/utf8/' | grep -xF "${want/%utf-8/utf8}" >/dev/null
}

zk_select_wine() {
  local dir=${ZK_WINE_DIR:-/usr/lib/wine}
  case "$1" in
    i686)
      ZK_WINE=$dir/wine ZK_WINESERVER=wineserver
      export WINEARCH=win32
      unset WINELOADER
      ;;
    x86_64)
      ZK_WINE=$dir/wine64 ZK_WINESERVER=$dir/wineserver64
      export WINEARCH=win64 WINELOADER=$dir/wine64
      ;;
    *)
      echo "wine-tools: no Windows machine '$1' (i686 or x86_64)" >&2
      return 2
      ;;
  esac
  export ZK_WINE ZK_WINESERVER ZK_WIN_MACHINE=$1
  zk_decide_layout
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
  # Only the processes started from here need the locale. A shell that began
  # before scripts/install-deps generated it cannot take it for itself (glibc
  # reads the locale archive once per process) and would warn that it cannot,
  # which is untrue for what it starts; the warning stays where the locale is
  # missing.
  if zk_has_locale ko_KR.UTF-8; then
    export LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 2>/dev/null
  else
    export LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8
  fi
}

# Wine runs with the address layout fixed (setarch -R; every program that it
# starts inherits that) wherever this machine lets it. Debian's Wine comes
# without the preloader that would keep the ranges a Windows process needs
# free before Linux places anything in them: each process claims them only
# once it runs, and a 64-bit process's heap, which Linux puts at random in the
# gigabyte above the loader, covers the page of the shared user data
# (0x7ffe0000) in about one start of 8000. That process ends at once ("failed
# to map the shared user data", hidden by WINEDEBUG=-all) and its parent's
# CreateProcess fails with error 1359. Without the randomness the heap begins
# right after the loader, far below that page. A 32-bit heap moves within
# 32 MB of its start and never reaches it.
#
# A container engine's default seccomp profile refuses the personality flag
# that setarch -R asks for. Whether it is allowed is decided once per run, by
# trying it, and handed to every script and test of the run in
# ZK_WINE_LAYOUT ("fixed" or "random"); where it is refused, Wine runs without
# it and the run says so once.
zk_decide_layout() {
  case "${ZK_WINE_LAYOUT:-}" in
    fixed | random) ;;
    *)
      if setarch -R true </dev/null >/dev/null 2>&1; then
        ZK_WINE_LAYOUT=fixed
      else
        ZK_WINE_LAYOUT=random
        echo "wine-tools: warning: the address layout cannot be fixed here (setarch -R is refused, as inside a container" \
          "with a default seccomp profile), so Wine runs without it: on the x86_64 road about one program start in 8,000" \
          "may fail with error 1359 (the i686 road is not affected); a seccomp profile that allows" \
          "personality(ADDR_NO_RANDOMIZE), or none, mends it" >&2
      fi
      export ZK_WINE_LAYOUT
      ;;
  esac
  zk_fixed_layout=()
  [ "$ZK_WINE_LAYOUT" = random ] || zk_fixed_layout=(setarch -R)
}

# The chosen Wine and its tools: zk_wine <program> [args] (wineboot, reg,
# cmd and winepath are programs of the prefix), zk_wineserver [args].
zk_wine() { "${zk_fixed_layout[@]}" "$ZK_WINE" "$@"; }
zk_wineserver() { "$ZK_WINESERVER" "$@"; }
zk_winepath() { zk_wine winepath.exe "$@"; }

# Fails, with one line that names the cause and the fix, when the Wine of
# machine $1 does not run here; decided by running it as the tests and the
# scripts start it (zk_wine). Every script checks so before it builds. The
# layout is decided in the caller's shell, which keeps the verdict for the
# run; a caller that runs the check in a command substitution, whose shell
# ends with it, calls zk_decide_layout itself first. The shell's own choice
# of Wine stays as it was.
zk_check_wine() {  # <i686|x86_64>
  zk_decide_layout
  (
    zk_select_wine "$1" || exit 2
    package=wine32:i386
    [ "$1" = i686 ] || package=wine64
    if [ ! -x "$ZK_WINE" ]; then
      echo "no Windows test can run: the Wine loader for the $1 programs ($ZK_WINE) is not installed; install Debian's $package package (scripts/install-deps does, as root)" >&2
      exit 1
    fi
    if ! zk_wine --version >/dev/null 2>&1; then
      echo "no Windows test can run: the Wine loader for the $1 programs ($ZK_WINE) is installed but does not run on this machine; reinstall Debian's $package package (scripts/install-deps does, as root)" >&2
      exit 1
    fi
  )
}

# The Windows machines a run takes, in the order scripts/win-machines finds
# them (i686 first wherever 32-bit code runs): with "all" every one this
# machine runs (the suites of scripts/test), else the first (the demo, the
# benchmarks, a prefix of scripts/wine-env.sh). ZK_WIN_MACHINE, when set,
# narrows either to itself, and must be one that this machine runs. Sets
# zk_machines to them; the verdict and a refusal go to stderr. The caller's
# shell keeps what decided it for zk_why_x86_64: zk_found_machines, the
# machines that scripts/win-machines found (empty when it gave no verdict),
# and zk_asked_machine, the ZK_WIN_MACHINE that the run began with.
zk_pick_machine() {  # [all]
  zk_machines="" zk_asked_machine=${ZK_WIN_MACHINE:-}
  zk_found_machines=$("$zk_tools_root/scripts/win-machines") || { zk_found_machines=""; return 1; }
  if [ -n "$zk_asked_machine" ]; then
    case " $zk_found_machines " in
      *" $zk_asked_machine "*) zk_machines=$zk_asked_machine ;;
      *) echo "ZK_WIN_MACHINE=$zk_asked_machine: this machine runs only the $zk_found_machines programs" >&2; return 1 ;;
    esac
  elif [ "${1:-}" = all ]; then
    zk_machines=$zk_found_machines
  else
    zk_machines=${zk_found_machines%% *}
  fi
}

# Why a run took the x86_64 build in place of the shipped i686 programs, as
# the clause that ends its closing line, from what decided it in
# zk_pick_machine (whose run of scripts/win-machines is the run's one
# verdict): the machine runs no 32-bit code, or, where it does, the
# ZK_WIN_MACHINE that the run began with chose the build. Where the verdict is
# missing, or neither explains the choice, neither is claimed.
zk_why_x86_64() {
  case " ${zk_found_machines:-} " in
    "  ") echo "why is not known: scripts/win-machines gave no verdict in this run" ;;
    *" i686 "*)
      if [ "${zk_asked_machine:-}" = x86_64 ]; then
        echo "ZK_WIN_MACHINE=x86_64 chose it; this machine runs 32-bit x86 code as well"
      else
        echo "why is not known: this machine runs 32-bit x86 code, and the run began without ZK_WIN_MACHINE=x86_64"
      fi
      ;;
    *) echo "this machine runs no 32-bit x86 code (scripts/win-machines)" ;;
  esac
}

# The build folder of a machine's programs: the i686 folder's name as it
# stands, with "64" added for the x86_64 build. Every script names a Windows
# build folder through it.
zk_win_folder() {  # <i686 folder> <machine>
  if [ "$2" = i686 ]; then echo "$1"; else echo "${1}64"; fi
}

# Configures a machine's Windows build for release in its folder: the
# machine's toolchain, Crypto++ built for it (once per machine, into the cache
# of scripts/build-cryptopp-mingw) and the port base that the run reserved.
# Every script that builds Windows programs configures through it.
zk_configure_win() {  # <folder> <machine> <port base>
  local cryptopp
  # The build's own status, not that of a pipe's last command: a caller
  # without pipefail would otherwise go on to configure without the library.
  cryptopp=$("$zk_tools_root/scripts/build-cryptopp-mingw" "$2") || return 1
  cryptopp=${cryptopp##*$'\n'}
  cmake -S "$zk_tools_root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_PORT_BASE="$3" \
    -DCMAKE_TOOLCHAIN_FILE="$zk_tools_root/cmake/toolchain-mingw-$2.cmake" -DZK_CRYPTOPP_DIR="$cryptopp" >/dev/null
}
