#pragma once

// What the low-battery presenter may ask of the notice.
class LowBatView
{
public:
    virtual bool isHidden() = 0;
    virtual void toShow() = 0;
    virtual void setLowbatAnimation(int frame) = 0;
    virtual void setMinLowbatAnimation(int frame) = 0;

protected:
    ~LowBatView() = default;
};
