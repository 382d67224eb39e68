# The forms of a hand-made covering layer that take more than one line to see, read one source file at
# a time (check-layers.sh runs it); each finding is printed as grep prints a line, "FILE:LINE:TEXT",
# with FORM, the form it is, in front of the text.
#
# raised: a widget raised over its siblings that is also given the whole of its host (its host's
#   rect() or size(), or the host's width and height as its own), or that is put into the window, over
#   every screen (made with it as parent or moved into it, straight or through a variable). A widget
#   the mouse goes through (WA_TransparentForMouseEvents) is a picture, not a layer.
# filter: an event filter on the whole application that keeps a tap or a key from where it went.

function code(line) {
    # Comments out; a "//" inside a text ("http://") follows a non-blank.
    sub(/(^|[[:space:]])\/\/.*$/, "", line)
    return line
}

# The arguments of the call that starts after "name(" in text, split at top-level commas into args[].
function arguments(text, name,    start, depth, i, c, current, n) {
    start = index(text, name "(")
    if (!start) return 0
    text = substr(text, start + length(name) + 1)
    depth = 0; current = ""; n = 0
    for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "(") depth++
        if (c == ")") { if (depth == 0) break; depth-- }
        if (c == "," && depth == 0) { args[++n] = current; current = ""; continue }
        current = current c
    }
    args[++n] = current
    return n
}

# Does the geometry given by "call(" on this line cover a host?
function covering(text, call,    n) {
    n = arguments(text, call)
    if (n == 1 && call ~ /resize$/) return args[1] ~ /size\(\)/
    if (n == 1) return args[1] ~ /(^|[^A-Za-z_])rect\(\)[[:space:]]*$/ || args[1] ~ /QPoint\([[:space:]]*0[[:space:]]*,[[:space:]]*0[[:space:]]*\),.*size\(\)/
    if (n == 4) return args[3] ~ /width\(\)/ && args[4] ~ /height\(\)/
    return 0
}

# Is the expression the window: window(), the key window, a window found, or a variable holding one?
function windowish(expression,    word) {
    if (expression ~ /window\(\)|keyWindow\(\)|windowOf\(/) return 1
    word = expression; gsub(/^[[:space:]]+|[[:space:]]+$/, "", word)
    return word in windows
}

FNR == 1 {
    if (file) finish()
    file = FILENAME
    delete raisedAt; delete raisedText; delete whole; delete clear; delete windows
    appWide = 0; appWideText = ""; swallows = 0; inFilter = 0
}

{
    line = code($0)
    # Raised: "name->raise()", or the widget itself.
    if (match(line, /[A-Za-z_][A-Za-z0-9_]*[[:space:]]*->[[:space:]]*raise\(\)/)) {
        name = substr(line, RSTART, RLENGTH); sub(/[[:space:]]*->.*/, "", name)
        if (!(name in raisedAt)) { raisedAt[name] = FNR; raisedText[name] = $0 }
    } else if (line ~ /(^|[^A-Za-z0-9_>.:])raise\(\)/) {
        if (!("this" in raisedAt)) { raisedAt["this"] = FNR; raisedText["this"] = $0 }
    }
    # Given the whole of a host.
    if (match(line, /[A-Za-z_][A-Za-z0-9_]*[[:space:]]*->[[:space:]]*(setGeometry|resize)\(/)) {
        name = substr(line, RSTART, RLENGTH); call = name
        sub(/[[:space:]]*->.*/, "", name); sub(/.*->[[:space:]]*/, "", call); sub(/\($/, "", call)
        if (covering(substr(line, RSTART), call)) whole[name] = 1
    } else if (match(line, /^[[:space:]]*(setGeometry|resize)\(/)) {
        call = substr(line, RSTART, RLENGTH); gsub(/[[:space:](]/, "", call)
        if (covering(line, call)) whole["this"] = 1
    }
    # The window, or a variable that holds it.
    if (match(line, /[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[^=;]*(window\(\)|keyWindow\(\)|windowOf\()/)) {
        name = substr(line, RSTART); sub(/[[:space:]]*=.*/, "", name)
        windows[name] = 1
    }
    if (match(line, /([A-Za-z_][A-Za-z0-9_]*[[:space:]]*->[[:space:]]*)?setParent\(/)) {
        name = substr(line, RSTART, RLENGTH)
        if (name ~ /->/) sub(/[[:space:]]*->.*/, "", name); else name = "this"
        if (windowish(arguments(substr(line, RSTART), "setParent") ? args[1] : "")) whole[name] = 1
    }
    if (match(line, /[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[[:space:]]*new[[:space:]]+[A-Za-z_:]+[[:space:]]*\(/)) {
        name = substr(line, RSTART); sub(/[[:space:]]*=.*/, "", name)
        made = substr(line, RSTART); sub(/^[^=]*=[[:space:]]*new[[:space:]]+/, "", made); sub(/[[:space:]]*\(.*/, "", made)
        if (windowish(arguments(line, made) ? args[1] : "")) whole[name] = 1
    }
    # Made or found with a host's rect (a picture the size of the host).
    if (match(line, /[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[^=].*rect\(\)/)) {
        name = substr(line, RSTART); sub(/[[:space:]]*=.*/, "", name)
        whole[name] = 1
    }
    if (match(line, /[A-Za-z_][A-Za-z0-9_]*[[:space:]]*->[[:space:]]*setAttribute\(Qt::WA_TransparentForMouseEvents/)) {
        name = substr(line, RSTART); sub(/[[:space:]]*->.*/, "", name)
        clear[name] = 1
    } else if (line ~ /^[[:space:]]*setAttribute\(Qt::WA_TransparentForMouseEvents/) {
        clear["this"] = 1
    }

    # The whole application's events.
    if (!appWide && line ~ /(qApp|(QApplication|QCoreApplication|QGuiApplication)::instance\(\))[[:space:]]*->[[:space:]]*installEventFilter/) {
        appWide = FNR; appWideText = $0
    }
    if (line ~ /eventFilter\(QObject/ && line !~ /;[[:space:]]*$/) { inFilter = 1; depth = 0; opened = 0; mentions = 0; keeps = 0 }
    if (inFilter) {
        if (line ~ /MouseButton(Press|Release|DblClick)|KeyPress|ShortcutOverride/) mentions = 1
        if (line ~ /return[[:space:]]+(true|[a-z][A-Za-z0-9_]*)[[:space:]]*;/ && line !~ /return[[:space:]]+false/) keeps = 1
        opens = gsub(/\{/, "{", line); closes = gsub(/\}/, "}", line)
        depth += opens - closes; if (opens) opened = 1
        if (opened && depth <= 0) { inFilter = 0; if (mentions && keeps) swallows = 1 }
    }
}

function finish(    name) {
    for (name in raisedAt) {
        if ((name in whole) && !(name in clear)) print file ":" raisedAt[name] ":raised:" raisedText[name]
    }
    if (appWide && swallows) print file ":" appWide ":filter:" appWideText
}

END { if (file) finish() }
