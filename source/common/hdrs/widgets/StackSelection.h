#pragma once

class QStackedWidget;

// The page of a stack that a selector value names: the value truncated toward
// zero when it is finite and lies inside 0..count-1, else -1.
int selectedStackPage(double value, int count);

// Shows the page the value names; any other value leaves the stack as it is.
void showSelectedStackPage(QStackedWidget* stack, double value);
