#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Account/RegisterStepViewController.h"

namespace briarton {

// The first step of the step-by-step registration, the house: community, building and room, and
// "下一步", which needs a room. Nothing in the application opens these steps yet; the rows open the
// community search without taking its pick, so the house comes in through houseInfo.
class RegiterForFirstViewController : public RegisterStepViewController {
    Q_OBJECT
public:
    explicit RegiterForFirstViewController(QWidget* parent = nullptr);

    // communityName, buildingName, roomName and roomId.
    const Dict& houseInfo() const { return houseInfo_; }
    void setHouseInfo(Dict info);

    // A tap on a row.
    void didSelectRow(int row);
    // "下一步".
    void onActionClicked() override;

protected:
    void buildForm() override;

private:
    void showHouse();

    Dict houseInfo_ = Dict::object();
};

}  // namespace briarton
