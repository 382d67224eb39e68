#!/usr/bin/env bash
# The covering-layer check on a tree of one file, case by case: each form a layer made by hand has
# taken (or would take) is refused with what the check says of that form.
# Usage: check-layers-test.sh
set -uo pipefail
check="$(dirname "$0")/check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# the file | its lines (\n between them) | the words the check must say
while IFS='|' read -r file lines expected; do
    [ -n "$file" ] || continue
    rm -rf "$scratch/Src"
    mkdir -p "$scratch/Src/$(dirname "$file")"
    printf '%b\n' "$lines" >"$scratch/Src/$file"
    said=$(bash "$check" "$scratch" 2>&1)
    status=$?
    # Not "echo | grep -q": grep leaves at the first match, and under pipefail the echo that then
    # writes into a closed pipe fails the case now and then.
    [ "$status" -ne 0 ] && grep -qF "./$file:" <<<"$said" && grep -qF "$expected" <<<"$said" && continue
    echo "FAIL: $file with these lines should be refused with \"$expected\":"
    printf '%b\n' "$lines" | sed 's/^/    | /'
    echo "  the check says:"
    echo "$said" | sed 's/^/    /'
    failures=$((failures + 1))
done <<'CASES'
ViewController/Home/DropDownList.cpp|void Screen::open() {\n    list_ = new DropDown(this);\n    list_->setGeometry(0, kBarHeight, width(), height() - kBarHeight);\n    list_->show();\n    list_->raise();\n}|layers laid over a screen by hand
ViewController/Home/TipList.cpp|void Screen::showTip() {\n    QWidget* host = navigationController();\n    auto* tip = addImage(host, host->rect(), QStringLiteral("tip.png"));\n    tip->raise();\n}|layers laid over a screen by hand
ViewController/Home/Chooser.cpp|void Screen::choose(QWidget* host) {\n    chooser_->setParent(host);\n    chooser_->setGeometry(host->rect());\n    chooser_->raise();\n}|layers laid over a screen by hand
ViewController/Home/GuidePages.cpp|void Guide::viewDidLoad() {\n    setGeometry(QRect(QPoint(0, 0), window->size()));\n}\nvoid Guide::showOver(QWidget* view) {\n    setParent(view);\n    show();\n    raise();\n}|layers laid over a screen by hand
ViewController/Home/Cover.cpp|void Cover::follow() {\n    resize(parentWidget()->size());\n    raise();\n}|layers laid over a screen by hand
ViewController/Tenement/SlidSheet.cpp|void Sheet::showSheet() {\n    QWidget* top = owner_->window();\n    setParent(top);\n    setGeometry(0, top->height() - 296, top->width(), 296);\n    show();\n    raise();\n}|layers laid over a screen by hand
ViewController/Tenement/WindowBadge.cpp|void Screen::showNote() {\n    auto* note = new QLabel(uikit::Window::keyWindow());\n    note->move(10, 10);\n    note->raise();\n}|layers laid over a screen by hand
ViewController/Home/GuideFilter.cpp|void Screen::showGuide() {\n    qApp->installEventFilter(this);\n}\nbool Screen::eventFilter(QObject* watched, QEvent* event) {\n    if (guide_ && event->type() == QEvent::MouseButtonPress) {\n        removeGuide();\n        return true;\n    }\n    return BaseViewController::eventFilter(watched, event);\n}|application filters that keep taps or keys
ViewController/Home/KeyFilter.cpp|Watcher::Watcher() { QCoreApplication::instance()->installEventFilter(this); }\nbool Watcher::eventFilter(QObject*, QEvent* event) {\n    if (event->type() == QEvent::KeyPress) {\n        return shown_;\n    }\n    return false;\n}|application filters that keep taps or keys
ViewController/Home/Popup.cpp|Popup::Popup(QWidget* parent) : QWidget(parent, Qt::Popup) {}|windows over the window
ViewController/Home/Frameless.cpp|void Panel::open() {\n    setWindowFlag(Qt::FramelessWindowHint);\n    setWindowFlag(Qt::WindowStaysOnTopHint);\n    show();\n}|windows over the window
ViewController/Home/ToolWindow.cpp|void Panel::open() { setWindowFlag(Qt::Tool); }|windows over the window
ViewController/Home/Menu.cpp|void Screen::more(QPoint at) {\n    auto* menu = new QMenu(this);\n    menu->addAction(QStringLiteral("删除"));\n    menu->popup(at);\n}|Qt popups or dialogs
ViewController/Home/Combo.cpp|void Screen::viewDidLoad() {\n    auto* price = new QComboBox(this);\n    price->addItems({QStringLiteral("不限")});\n}|Qt popups or dialogs
ViewController/Home/Dialog.h|class Picker : public QDialog {\n    Q_OBJECT\n};|Qt popups or dialogs
ViewController/Home/Question.cpp|void Screen::quit() {\n    if (QMessageBox::question(this, QString(), QStringLiteral("退出？")) == QMessageBox::Yes) {\n        close();\n    }\n}|Qt popups or dialogs
ViewController/Home/EditMenu.cpp|void Field::contextMenuEvent(QContextMenuEvent* event) {\n    createStandardContextMenu()->exec(event->globalPos());\n}|Qt popups or dialogs
ViewController/Home/DateField.cpp|void Form::viewDidLoad() {\n    auto* day = new QDateEdit(this);\n    day->setCalendarPopup(true);\n}|Qt popups or dialogs
ViewController/Home/Grab.cpp|void Cover::showEvent(QShowEvent*) { grabKeyboard(); }|covering layers by hand
ViewController/Home/Modal.cpp|void Panel::open() { setWindowModality(Qt::WindowModal); }|covering layers by hand
CASES

[ "$failures" -eq 0 ] && echo "every hand-made layer is refused"
exit $((failures > 0))
