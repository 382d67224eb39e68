/*
 * Only hands the property tab's configuration to the home page and names the object.
 */
#include "ViewController/Tenement/TenementRootViewController.h"

namespace briarton {

TenementRootViewController::TenementRootViewController(QWidget* parent) : HomeRootViewController(kPropertyTab, parent) {
    setObjectName("TenementRootViewController");
}

}  // namespace briarton
