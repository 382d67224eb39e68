# What the source checks share, sourced by them: forbid fails on each line of the C++ sources under
# FOLDER that matches PATTERN, outside the files that ALLOWED (a pattern of "./path:" prefixes) lets
# through, saying WHY after each and how many there are of WHAT; with none it says OK.
# Usage: forbid FOLDER PATTERN ALLOWED WHY WHAT OK
forbid() {
    local folder=$1 pattern=$2 allowed=$3 why=$4 what=$5 ok=$6
    [ -d "$folder" ] || exit 2
    local breaches
    breaches=$(cd "$folder" && grep -rnE --include='*.h' --include='*.cpp' "$pattern" . | grep -vE "$allowed")
    if [ -n "$breaches" ]; then
        echo "$breaches" | sed "s|\$|  <- $why|"
        echo "$(echo "$breaches" | wc -l) $what"
        return 1
    fi
    echo "$ok"
}
