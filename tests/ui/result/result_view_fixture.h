#pragma once
// A small result window for the result list: tree, search box, wait banner and filter label on a
// window of their own, the settings in a temporary file, and the shell's starts recorded.
#include "settings/ini_mem_file_provider.h"
#include "settings/settings_defs.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "ui/components/search_box.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/result_view.h"
#include "ui/result/wait_banner.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Ostwerk::Testing {

inline RFile FileAt(const QString& path, const QString& name, qint64 size = 0, const QString& type = {}) {
    RFile file;
    file.Path = path;
    file.Filename = name;
    file.AlternateName = name.toUpper();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) file.Extension = name.mid(dot + 1).toUpper();
    file.Size = size;
    file.TypeName = type;
    return file;
}

class ResultViewFixture : public ::testing::Test {
protected:
    ResultViewFixture() {
        std::dynamic_pointer_cast<TIniMemFileProvider>(Ini().Provider(0))
            ->SetFilename(Settings.Path(QStringLiteral("fyndra.ini")));
        RegisterSettings();
        Window.resize(1000, 400);
        Banner = new TqimWaitBanner(&Window);
        FilteredLabel = new QLabel(&Window);
        MakeTree();
    }

    // A new tree and search box for the next case of a table.
    void Restart() {
        View.reset();
        delete Box;
        delete Tree;
        Files.Clear();
        ShellCalls.clear();
        MakeTree();
    }

    // A view of the stored view type, its columns set up, the files added and the view refreshed as
    // at the end of a search.
    void Start(TViewType viewType, const std::vector<RFile>& files, bool searchInclude = false) {
        SetViewType(viewType);
        View = std::make_unique<TResultView>(Tree, Box, Files, *Banner, FilteredLabel);
        View->SetSearchInclude(searchInclude);
        View->OnOpenFile = [this](const QString& name) { return Record(QStringLiteral("öffnen "), name); };
        View->OnShowInExplorer = [this](const QString& name) {
            return Record(QStringLiteral("zeigen "), name);
        };
        View->OnOpenWith = [this](const QString& name) { return Record(QStringLiteral("mit "), name); };
        View->InitColumns();
        View->ApplyColumnVisibility();
        Files.AddRange(files);
        View->AddFileNodes(files, 0);
        View->RefreshView({}, {}, true, false, true);
    }

    void MakeTree() {
        Tree = new TqimVirtualStringTree(&Window);
        Box = new TqimSearchBox(&Window);
    }

    QString Record(const QString& action, const QString& name) {
        ShellCalls << action + name;
        return {};
    }

    // The rows as shown, column 0, two blanks of indent per level.
    QStringList Outline(const QModelIndex& parent = {}, int depth = 0) const {
        QStringList lines;
        const QAbstractItemModel* model = Tree->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            lines << QString(depth * 2, ' ') + index.data().toString();
            lines << Outline(index, depth + 1);
        }
        return lines;
    }

    // The node shown with that text in column 0.
    TNode NodeNamed(const QString& caption) const {
        for (TNode node = Tree->Model()->First(); node != NoNode; node = Tree->Model()->Next(node))
            if (Tree->Model()->CellText(node, 0) == caption) return node;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return NoNode;
    }

    Ostwerk::Test::TTempTree Settings;
    QWidget Window;
    TqimVirtualStringTree* Tree = nullptr;
    TqimSearchBox* Box = nullptr;
    TqimWaitBanner* Banner = nullptr;
    QLabel* FilteredLabel = nullptr;
    TFilesList Files;
    std::unique_ptr<TResultView> View;
    QStringList ShellCalls;
};

inline std::vector<RFile> SampleTree() {
    return {FileAt("/home/anna", "b.txt", 300, "Textdokument"), FileAt("/", "wurzel.txt", 10, "Textdokument"),
            FileAt("/home/anna", "a.png", 300, "PNG-Bild"),
            FileAt("/home/bert/tief", "c.txt", 5, "Textdokument")};
}

} // namespace Ostwerk::Testing
