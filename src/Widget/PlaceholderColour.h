#pragma once

class QWidget;

// A style sheet's `color` paints a field's placeholder in the typed text's
// colour, so an empty field looks filled in. Every line and text field below
// root draws its placeholder in the text colour at half strength instead,
// each time its style sheet is applied again.
void lightenPlaceholders(QWidget *root);
