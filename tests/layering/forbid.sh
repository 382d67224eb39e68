# What the source checks share, sourced by them: forbid fails on each line of the C++ sources under
# FOLDER that matches PATTERN, outside the files that ALLOWED (a pattern of "./path:" prefixes) lets
# through, saying WHY after each and how many there are of WHAT; with none it says OK.
# Usage: forbid FOLDER PATTERN ALLOWED WHY WHAT OK
forbid() {
    local folder=$1 pattern=$2
    [ -d "$folder" ] || exit 2
    shift 2
    judge "$(cd "$folder" && grep -rnE --include='*.h' --include='*.cpp' "$pattern" .)" "$@"
}

# judge fails on each of FOUND's lines ("./path:line:text", as grep prints them) that ALLOWED does
# not let through, as forbid does.
# Usage: judge FOUND ALLOWED WHY WHAT OK
judge() {
    local found=$1 allowed=$2 why=$3 what=$4 ok=$5
    local breaches
    breaches=$(echo "$found" | grep -vE "$allowed" | grep -v '^$')
    if [ -n "$breaches" ]; then
        echo "$breaches" | sed "s|\$|  <- $why|"
        echo "$(echo "$breaches" | wc -l) $what"
        return 1
    fi
    echo "$ok"
}
