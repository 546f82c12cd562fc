#include "WidgetPresenter/MainWindowView.h"

MainWindowView::~MainWindowView() = default;
