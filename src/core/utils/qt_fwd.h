// The Qt classes that headers name only by pointer or reference, declared once: a header that
// holds a QLabel* or takes a QVBoxLayout* includes this instead of the widget headers, and the
// .cpp includes what it uses.
#pragma once

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpacerItem;
class QStackedLayout;
class QStackedWidget;
class QStandardItemModel;
class QTabBar;
class QTableView;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class QWidget;
